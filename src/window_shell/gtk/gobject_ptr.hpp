#pragma once

#include <glib-object.h>

#include <utility>

namespace tavlin::window_shell::gtk {

// Owns one reference to a GObject and drops it on destruction. Adopting a
// pointer takes over a reference the caller already holds; retain() adds
// one of its own.
template <class T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
    static GObjectPtr retain(T* object) {
        if (object != nullptr) g_object_ref(object);
        return GObjectPtr(object);
    }
    // Takes a floating reference (GtkWidget, GtkMenu) as owned.
    static GObjectPtr retain_sink(T* object) {
        if (object != nullptr) g_object_ref_sink(object);
        return GObjectPtr(object);
    }

    GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
        if (object_ != nullptr) g_object_ref(object_);
    }
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectPtr() { reset(); }

    void reset() {
        if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    explicit GObjectPtr(T* object) : object_(object) {}
    T* object_ = nullptr;
};

// One signal handler, disconnected when this is destroyed. It keeps the
// instance alive meanwhile, so the disconnect never reaches a freed object.
class SignalConnection {
public:
    SignalConnection() = default;
    // G_CONNECT_AFTER in flags runs the handler after the class's own.
    SignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data,
                     GConnectFlags flags = GConnectFlags(0))
        : instance_(GObjectPtr<GObject>::retain(G_OBJECT(instance))),
          id_(g_signal_connect_data(instance, signal, callback, data, nullptr, flags)) {}
    SignalConnection(SignalConnection&& other) noexcept
        : instance_(std::move(other.instance_)), id_(std::exchange(other.id_, 0)) {}
    SignalConnection& operator=(SignalConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            instance_ = std::move(other.instance_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { disconnect(); }

    void disconnect() {
        if (id_ != 0 && instance_ && g_signal_handler_is_connected(instance_.get(), id_))
            g_signal_handler_disconnect(instance_.get(), id_);
        id_ = 0;
        instance_.reset();
    }

private:
    GObjectPtr<GObject> instance_;
    gulong id_ = 0;
};

}  // namespace tavlin::window_shell::gtk
