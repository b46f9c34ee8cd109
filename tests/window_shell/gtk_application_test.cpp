// The GTK application's start-up order and its failures, each in a child
// process (the application ends its process).
#include "window_shell/gtk/gtk_application.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tavlin::window_shell::gtk {
namespace {

std::string unique_id(const char* what) {
    return std::string("app.tavlin.apptest.") + what + std::to_string(getpid());
}

ShellConfig config_for(const std::string& id) {
    ShellConfig config;
    config.bundle_identifier = id;
    config.product_name = "Tavlin";
    config.hardware_acceleration = HardwareAcceleration::Off;
    return config;
}

class GtkApplicationRun : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GtkApplicationRun, a_failed_menu_build_ends_with_status_101) {
    EXPECT_EXIT(
        {
            AppHooks hooks;
            hooks.build_menu = [](WindowShell&) -> Result<MenuBar> { return make_error("no menu today"); };
            hooks.setup = [](WindowShell&) -> Status {
                std::fputs("setup ran\n", stderr);
                return {};
            };
            std::exit(run_gtk_application(config_for(unique_id("menu")), std::move(hooks), nullptr));
        },
        ::testing::ExitedWithCode(BUILD_FAILURE_STATUS), "^error while building Tavlin: no menu today\n$");
}

TEST_F(GtkApplicationRun, a_failed_setup_ends_the_application) {
    EXPECT_EXIT(
        {
            AppHooks hooks;
            hooks.setup = [](WindowShell&) -> Status { return make_error("no main window"); };
            std::exit(run_gtk_application(config_for(unique_id("setup")), std::move(hooks), nullptr));
        },
        ::testing::ExitedWithCode(SETUP_FAILURE_STATUS), "error while setting up Tavlin: no main window");
}

int run_in_order(const std::string& id) {
    AppHooks hooks;
    hooks.build_menu = [](WindowShell&) -> Result<MenuBar> {
        std::fputs("menu built\n", stderr);
        return MenuBar{{Submenu{"Tavlin", true, {MenuItem{"x", "X", true, std::nullopt}}}}};
    };
    hooks.setup = [](WindowShell& app) -> Status {
        const bool has_menu_bar = gtk_application_get_menubar(GTK_APPLICATION(g_application_get_default())) != nullptr;
        std::fprintf(stderr, "setup ran, menu bar %s\n", has_menu_bar ? "installed" : "missing");
        // Ends the process from a posted task, past the setup hook.
        (void)app.post([&app] { app.exit(7); });
        return {};
    };
    return run_gtk_application(config_for(id), std::move(hooks), nullptr);
}

TEST_F(GtkApplicationRun, builds_the_menu_before_setup_and_exits_with_the_given_status) {
    EXPECT_EXIT(std::exit(run_in_order(unique_id("order"))), ::testing::ExitedWithCode(7),
                "^menu built\nsetup ran, menu bar installed\n$");
}

// A second launch of a running application reaches the first one as a
// re-open event and builds nothing of its own. The first instance starts the
// second as a copy of this test program running the helper case below.
int run_first_instance(const std::string& id) {
    AppHooks hooks;
    hooks.setup = [id](WindowShell& app) -> Status {
        g_autofree char* self = g_file_read_link("/proc/self/exe", nullptr);
        gchar* argv[] = {self, const_cast<gchar*>("--gtest_also_run_disabled_tests"),
                         const_cast<gchar*>("--gtest_filter=*DISABLED_second_instance*"), nullptr};
        g_auto(GStrv) envp = g_environ_setenv(g_get_environ(), "TAVLIN_SECOND_INSTANCE_ID", id.c_str(), TRUE);
        GPid helper = 0;
        g_autoptr(GError) error = nullptr;
        if (!g_spawn_async(nullptr, argv, envp, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &helper, &error))
            return make_error(error->message);
        g_child_watch_add(helper, [](GPid, gint status, gpointer) {
            std::fprintf(stderr, "second instance ended with %d\n", status);
        }, nullptr);
        // An upper bound that ends a hung case as a failure.
        (void)app.post_delayed(std::chrono::seconds(60), [] {
            std::fputs("no reopen event\n", stderr);
            std::_Exit(3);
        });
        return {};
    };
    RunEventHandler on_run_event = [](RunEvent event) {
        if (event != RunEvent::Reopen) return;
        std::fputs("reopen\n", stderr);
        std::fflush(stderr);
        std::_Exit(0);
    };
    return run_gtk_application(config_for(id), std::move(hooks), std::move(on_run_event));
}

TEST_F(GtkApplicationRun, a_second_launch_reaches_the_running_application_as_reopen) {
    EXPECT_EXIT(std::exit(run_first_instance(unique_id("reopen"))), ::testing::ExitedWithCode(0), "reopen");
}

// Helper of the case above; does nothing unless that case started it.
TEST(GtkApplicationHelper, DISABLED_second_instance) {
    const char* id = std::getenv("TAVLIN_SECOND_INSTANCE_ID");
    if (id == nullptr) GTEST_SKIP();
    AppHooks hooks;
    hooks.build_menu = [](WindowShell&) -> Result<MenuBar> {
        ADD_FAILURE() << "a second instance builds nothing";
        return MenuBar{};
    };
    EXPECT_EQ(run_gtk_application(config_for(id), std::move(hooks), nullptr), 0);
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
