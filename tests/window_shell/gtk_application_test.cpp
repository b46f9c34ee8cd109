// The GTK application's start-up order and its failures, each in a child
// process (the application ends its process).
#include "window_shell/gtk/gtk_application.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "gtk_test_support.hpp"
#include "window_shell/gtk/gtk_shell.hpp"

namespace tavlin::window_shell::gtk {
namespace {

std::string unique_id(const char* what) {
    return std::string("app.tavlin.apptest.") + what + std::to_string(getpid());
}

ShellConfig config_for(const std::string& id) {
    ShellConfig config;
    config.bundle_identifier = id;
    config.product_name = "Tavlin";
    config.build_failure_text = "error while building Tavlin";
    config.setup_failure_text = "error while setting up Tavlin";
    config.hardware_acceleration = HardwareAcceleration::Off;
    config.network_proxy = "http://127.0.0.1:9";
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

// The tray takes its image from a file, which must never keep the
// application from starting: not when the data home is a regular file,
// nor when the runtime or cache directory is one too.
struct IconPlaces {
    const char* name;
    bool runtime_is_file;
    bool cache_is_file;
    const char* image_in;  // "runtime", "cache" or "none"
};

void PrintTo(const IconPlaces& places, std::ostream* out) { *out << places.name; }

const IconPlaces ICON_PLACES[] = {
    {"data_home_is_a_file", false, false, "runtime"},
    {"runtime_dir_is_a_file_too", true, false, "cache"},
    {"runtime_and_cache_dirs_are_files_too", true, true, "none"},
};

// Runs in the child: its folders, and the environment naming them, are its
// own; they go before it ends.
int run_with_a_file_for_data_home(const IconPlaces& places, const std::string& id) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-apptest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 90;
    const std::filesystem::path root(pattern);
    auto make = [&root](const char* name, bool as_file) {
        const auto path = root / name;
        if (as_file)
            std::ofstream(path) << "a file, not a folder\n";
        else
            std::filesystem::create_directory(path);
        return path;
    };
    setenv("XDG_DATA_HOME", make("data", true).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", make("runtime", places.runtime_is_file).c_str(), 1);
    setenv("XDG_CACHE_HOME", make("cache", places.cache_is_file).c_str(), 1);

    AppHooks hooks;
    hooks.setup = [root](WindowShell& app) -> Status {
        TraySpec tray;
        tray.id = "tavlin-tray";
        // An icon refers to its pixels; these outlive the tray.
        static const std::vector<std::uint8_t> pixels(2 * 2 * 4, 0xff);
        tray.icon = Icon{2, 2, pixels};
        tray.menu = {MenuItem{"tray-open", "Open Tavlin", true, std::nullopt}};
        if (auto created = app.create_tray(std::move(tray)); !created) return created;
        const auto file = tray_icon_file(static_cast<GtkShell&>(app), "tavlin-tray");
        std::string image_in = "none";
        for (const char* name : {"runtime", "cache"})
            if (file && std::filesystem::exists(*file) && file->parent_path().parent_path() == root / name)
                image_in = name;
        std::fprintf(stderr, "tray image in %s\n", image_in.c_str());
        (void)app.post([&app, root] {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
            app.exit(0);
        });
        return {};
    };
    return run_gtk_application(config_for(id), std::move(hooks), nullptr);
}

class GtkApplicationTrayImage : public GtkApplicationRun, public ::testing::WithParamInterface<IconPlaces> {};

TEST_P(GtkApplicationTrayImage, starts_with_the_tray_wherever_its_image_can_go) {
    const IconPlaces& places = GetParam();
    EXPECT_EXIT(std::exit(run_with_a_file_for_data_home(places, unique_id("tray"))), ::testing::ExitedWithCode(0),
                std::string("tray image in ") + places.image_in + "\n");
}

INSTANTIATE_TEST_SUITE_P(Places, GtkApplicationTrayImage, ::testing::ValuesIn(ICON_PLACES),
                         [](const ::testing::TestParamInfo<IconPlaces>& info) { return info.param.name; });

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
