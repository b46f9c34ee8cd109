#pragma once

#include <string_view>

namespace tavlin::manifest {

// Whether a page at page_url may use the camera and microphone: only https
// pages on a host that equals an entry of services::MEDIA_PERMISSION_SUFFIXES or lies
// under one. Pure; any thread.
bool media_permission_granted(std::string_view page_url);

}  // namespace tavlin::manifest
