#pragma once

#include <libsoup/soup.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "window_shell/gtk/gobject_ptr.hpp"

namespace tavlin::window_shell::gtk::testing {

// Has the server hand every request to the handler and listen on a free
// port of 127.0.0.1; answers the port, or 0 (with a failed test) when it
// cannot listen.
inline int listen_on_loopback(SoupServer* server, SoupServerCallback handler, gpointer data) {
    soup_server_add_handler(server, nullptr, handler, data, nullptr);
    g_autoptr(GError) error = nullptr;
    if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        ADD_FAILURE() << "cannot listen: " << error->message;
        return 0;
    }
    GSList* uris = soup_server_get_uris(server);
    const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return port;
}

// Serves fixed pages and redirects on 127.0.0.1 and records what was asked.
class LocalServer {
public:
    LocalServer()
        : server_(GObjectPtr<SoupServer>::adopt(soup_server_new(nullptr, nullptr))),
          port_(listen_on_loopback(server_.get(), on_request, this)) {}
    ~LocalServer() { soup_server_disconnect(server_.get()); }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void page(const std::string& path, std::string html) { pages_[path] = std::move(html); }
    void redirect(const std::string& path, const std::string& to) { redirects_[path] = to; }
    // The first request for the path gets no answer for as long as the
    // server lives, as a server that hangs; later ones are served.
    void hold_first(const std::string& path) { held_first_.insert(path); }
    // The page at the path is never kept in a cache, so each load of it
    // asks the server.
    void uncached(const std::string& path) { uncached_.insert(path); }
    bool requested(const std::string& path) const { return times_requested(path) > 0; }
    long times_requested(const std::string& path) const { return std::count(requests_.begin(), requests_.end(), path); }

private:
    static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto* server = static_cast<LocalServer*>(data);
        server->requests_.emplace_back(path);
        if (server->held_first_.erase(path) != 0) {
            soup_server_message_pause(message);
            return;
        }
        if (auto to = server->redirects_.find(path); to != server->redirects_.end()) {
            soup_server_message_set_redirect(message, 302, server->url(to->second).c_str());
            return;
        }
        auto found = server->pages_.find(path);
        const std::string body = found != server->pages_.end() ? found->second : "<html><p>served</p></html>";
        soup_server_message_set_status(message, 200, nullptr);
        if (server->uncached_.contains(path))
            soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control",
                                         "no-store");
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, body.data(), body.size());
    }

    GObjectPtr<SoupServer> server_;
    int port_ = 0;
    std::map<std::string, std::string> pages_;
    std::map<std::string, std::string> redirects_;
    std::set<std::string> held_first_;
    std::set<std::string> uncached_;
    std::vector<std::string> requests_;
};

}  // namespace tavlin::window_shell::gtk::testing
