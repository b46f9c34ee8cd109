#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "manifest/window_icon.hpp"
#include "temporary_dir.hpp"

// Runs packaging/install-user.sh against this build with a private
// XDG_DATA_HOME and checks what a desktop finds there.
namespace tavlin::manifest {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

const fs::path SOURCE_DIR = TAVLIN_SOURCE_DIR;
const fs::path BUILD_DIR = TAVLIN_BUILD_DIR;

class InstallUser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(data_home_.empty()); }

    // The script's exit status.
    int run_install(const fs::path& build_dir = BUILD_DIR) const {
        const std::string command = "XDG_DATA_HOME='" + data_home_.string() + "' '" +
                                    (SOURCE_DIR / "packaging/install-user.sh").string() + "' '" +
                                    build_dir.string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path desktop_file() const { return data_home_ / "applications/app.tavlin.desktop"; }
    fs::path icon_file(int size) const {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        return data_home_ / "icons/hicolor" / dir / "apps/app.tavlin.desktop.png";
    }

    testing::TemporaryDataDir data_home_dir_;
    const fs::path& data_home_ = data_home_dir_.path();
};

TEST_F(InstallUser, installs_the_desktop_entry_under_its_launcher_name_with_the_binary_path) {
    ASSERT_EQ(run_install(), 0);
    const std::string entry = read_file(desktop_file());
    const fs::path binary = fs::canonical(BUILD_DIR) / "tavlin";
    EXPECT_NE(entry.find("\nExec=" + binary.string() + "\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("@TAVLIN_EXEC@"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=app.tavlin.desktop\n"), std::string::npos);
    EXPECT_EQ(entry.find("macOS"), std::string::npos);
}

// Launchers skip or complain about an entry the format's validator
// rejects; the one of desktop-file-utils as Debian 12 ships it (0.26) knows
// the format up to version 1.4. Hints and warnings count as failures too.
TEST_F(InstallUser, the_installed_entry_passes_desktop_file_validate) {
    ASSERT_EQ(run_install(), 0);
    const std::string command = "desktop-file-validate '" + desktop_file().string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string report;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) report += chunk;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << report;
    EXPECT_EQ(report, "");
}

TEST_F(InstallUser, draws_each_icon_at_its_own_size) {
    ASSERT_EQ(run_install(), 0);
    for (const int size : {32, 128, 256}) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_file(icon_file(size).c_str(), &error);
        ASSERT_NE(icon, nullptr) << icon_file(size) << ": " << (error ? error->message : "");
        EXPECT_EQ(gdk_pixbuf_get_width(icon), size);
        EXPECT_EQ(gdk_pixbuf_get_height(icon), size);
        EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
    }
}

// The desktop's 32 px icon and the window icon are the same pixels, so the
// writer keeps the channel order, the rows and the unpremultiplied alpha.
TEST_F(InstallUser, writes_the_window_icon_pixels_at_32_px) {
    ASSERT_EQ(run_install(), 0);
    g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_file(icon_file(32).c_str(), nullptr);
    ASSERT_NE(icon, nullptr);
    const auto expected = window_icon();
    const int rowstride = gdk_pixbuf_get_rowstride(icon);
    const guint8* pixels = gdk_pixbuf_read_pixels(icon);
    for (std::uint32_t row = 0; row < expected.height; ++row) {
        for (std::size_t byte = 0; byte < expected.width * 4; ++byte) {
            ASSERT_EQ(pixels[row * rowstride + byte], expected.rgba[row * expected.width * 4 + byte])
                << "row " << row << " byte " << byte;
        }
    }
}

TEST_F(InstallUser, gives_the_same_result_when_run_again) {
    ASSERT_EQ(run_install(), 0);
    const std::string first_entry = read_file(desktop_file());
    const std::string first_icon = read_file(icon_file(128));
    ASSERT_EQ(run_install(), 0);
    EXPECT_EQ(read_file(desktop_file()), first_entry);
    EXPECT_EQ(read_file(icon_file(128)), first_icon);
    // Nothing but the entry (and the caches of the desktop tools) is left
    // in the applications folder: no temporary files.
    for (const auto& file : fs::directory_iterator(data_home_ / "applications")) {
        const auto name = file.path().filename().string();
        EXPECT_TRUE(name == "app.tavlin.desktop" || name == "mimeinfo.cache") << name;
    }
}

TEST_F(InstallUser, refuses_a_build_folder_without_the_program) {
    EXPECT_NE(run_install(data_home_), 0);
    EXPECT_FALSE(fs::exists(desktop_file()));
}

}  // namespace
}  // namespace tavlin::manifest
