#include "pages/slack_dms.hpp"

#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "manifest/services.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages {

std::string ask_dms_script() {
    const std::string global(services::PAGE_API_GLOBAL);
    return "(function(){try{var a=typeof window.__tavlinSlackOpenDms==='function'?window.__tavlinSlackOpenDms():"
           "'no-helper';var s=window['" +
           global +
           "'];if(s&&s.core&&typeof s.core.invoke==='function'){Promise.resolve(s.core.invoke("
           "'tavlin_pane_diagnose_report',{kind:'dms',text:String(a)})).then(null,function(){});}return a;}"
           "catch(e){return 'error';}})()";
}

void open_slack_dms(window_shell::WindowShell& app, ViewCalls views) {
    diag_log(app, "open-slack-dms: requested");
    if (views.show_view) views.show_view("slack");
    ask_open_dms(app);
    // Main-loop timers stand in for a sleeping thread: each check runs on
    // the main thread at its time after the request. A timer that cannot be
    // set is dropped without notice.
    for (const auto at : DMS_REASK_AT)
        (void)app.post_delayed(at, [&app, active_view = views.active_view] { retry_open_dms(app, active_view); });
}

void ask_open_dms(window_shell::WindowShell& app) {
    const std::string pane(PANE_SLACK_LABEL);
    if (!app.webview_exists(pane)) return;
    page_reports(app).dms_answer.clear();
    (void)app.evaluate_script(pane, ask_dms_script());
}

void retry_open_dms(window_shell::WindowShell& app, const std::function<std::string()>& active_view) {
    if (!active_view || active_view() != "slack") return;
    if (page_reports(app).dms_answer.get()) return;
    ask_open_dms(app);
}

}  // namespace tavlin::pages
