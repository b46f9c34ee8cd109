/*
 * Tests media_permission_granted against a table of page URLs. Camera and microphone are granted
 * only to https pages whose host equals a listed entry or ends in a dot followed by one. Each
 * table row runs as its own parameterised test case.
 */
#include "manifest/media_permission.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace tavlin::manifest {
namespace {

struct MediaCase {
    const char* url;
    bool granted;
};

// Shown in test names instead of the case's raw bytes.
void PrintTo(const MediaCase& c, std::ostream* out) { *out << '"' << c.url << '"'; }

class MediaPermission : public ::testing::TestWithParam<MediaCase> {};

// The URL is streamed again on failure, so the message names the exact case that failed.
TEST_P(MediaPermission, grants_camera_and_microphone_only_to_listed_https_hosts) {
    EXPECT_EQ(media_permission_granted(GetParam().url), GetParam().granted) << GetParam().url;
}

// The refused cases include other schemes, hosts that contain an entry without the dot boundary, a
// trailing dot and an IP literal. They also include a blob: URL wrapping an allowed page, and
// texts that are not URLs. An explicit :443 port is still granted.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaPermission,
    ::testing::Values(MediaCase{"https://teams.microsoft.com/", true},
                      MediaCase{"https://teams.microsoft.com/v2/?meeting=1", true},
                      MediaCase{"https://microsoft.com/", true},  // equal to an entry
                      MediaCase{"https://teams.cloud.microsoft/", true},
                      MediaCase{"https://app.slack.com/client/T1", true},
                      MediaCase{"https://x.sharepoint.com:443/a", true},
                      MediaCase{"http://teams.microsoft.com/", false},  // not https
                      MediaCase{"https://evilmicrosoft.com/", false},   // no dot before the entry
                      MediaCase{"https://microsoft.com.evil.example/", false},
                      MediaCase{"https://teams.microsoft.com./", false},  // trailing dot
                      MediaCase{"https://claude.ai/", false},
                      MediaCase{"https://accounts.google.com/", false},
                      MediaCase{"about:blank", false}, MediaCase{"data:text/html,hi", false},
                      MediaCase{"blob:https://teams.microsoft.com/1234", false},
                      MediaCase{"https://1.2.3.4/", false}, MediaCase{"", false},
                      MediaCase{"not a url", false},
                      // The engine leaves these bytes raw in a path, query or fragment.
                      MediaCase{"https://teams.microsoft.com/v2/?q=a|b#/x?ctx={a}", true},
                      MediaCase{"https://app.slack.com/client/T1/C1?x=[1]", true},
                      MediaCase{"https://evil.example/|@teams.microsoft.com/", false},
                      MediaCase{"https://evil.example\\@teams.microsoft.com/", false}));

}  // namespace
}  // namespace tavlin::manifest
