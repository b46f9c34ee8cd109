/*
 * Starts the application by handing run_entry the record builder, the record-thread runner, a
 * launcher that runs the GTK application from the record's shell config, and standard error.
 */
#include <iostream>

#include "manifest/app_record.hpp"
#include "shell/entry.hpp"
#include "window_shell/gtk/gtk_application.hpp"

int main() {
    return tavlin::run_entry(
        tavlin::manifest::build_app_record, tavlin::run_on_record_thread,
        [](tavlin::manifest::AppRecord record, tavlin::window_shell::AppHooks hooks,
           tavlin::window_shell::RunEventHandler on_run_event) {
            return tavlin::window_shell::gtk::run_gtk_application(tavlin::shell_config(record),
                                                                  std::move(hooks), std::move(on_run_event));
        },
        std::cerr);
}
