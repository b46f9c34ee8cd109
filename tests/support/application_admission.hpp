#pragma once

#include <gtest/gtest.h>

#include "manifest/app_record.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/entry.hpp"
#include "window_shell/fake/fake_shell.hpp"

// For the tests that need the whole application, which join the shell's
// test programs.
namespace tavlin::testing {

// The application's own admission of page calls: the permission table of
// its record. Empty, admitting nothing, when the record cannot be built.
inline window_shell::AdmissionCheck application_admission() {
    auto record = manifest::build_app_record();
    EXPECT_TRUE(record.ok());
    return record.ok() ? manifest::to_shell_config(record.value()).admits : window_shell::AdmissionCheck{};
}

// Page calls go through the application's own admission path: the
// permission table of the application record, the argument limits of its
// command table (a refusal logged as the application logs it), then
// handle_command.
inline window_shell::FakeShell::Options with_application_admission(window_shell::FakeShell::Options options = {}) {
    auto record = manifest::build_app_record();
    EXPECT_TRUE(record.ok());
    if (!record.ok()) return options;
    auto config = shell_config(record.value());
    options.admits = std::move(config.admits);
    options.argument_limits = std::move(config.argument_limits);
    options.reports_oversized_call = std::move(config.reports_oversized_call);
    options.on_command = handle_command;
    return options;
}

}  // namespace tavlin::testing
