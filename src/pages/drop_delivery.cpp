#include "pages/drop_delivery.hpp"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/diag_log.hpp"
#include "common/log_text.hpp"
#include "pages/drop_bridge.hpp"
#include "pages/drop_budget.hpp"
#include "page_scripts.hpp"
#include "pages/drop_files.hpp"
#include "pages/number_text.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages {
namespace {

using window_shell::EvaluationOutcome;
using window_shell::WindowShell;

// How one evaluation ended, for the worker that waits for it.
class EvaluationEnd {
public:
    // Only the first word counts.
    void tell(EvaluationOutcome outcome) {
        {
            std::lock_guard lock(mutex_);
            if (outcome_) return;
            outcome_ = outcome;
        }
        changed_.notify_all();
    }
    // None when no word came within patience, or stop was asked for.
    std::optional<EvaluationOutcome> wait(std::stop_token stop, std::chrono::seconds patience) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, stop, patience, [this] { return outcome_.has_value(); });
        return outcome_;
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<EvaluationOutcome> outcome_;
};

// The one owner of the answer inside the shell's callback. It cannot be
// copied, so only its one instance, going with the callback, tells Failed
// when the shell drops the callback without calling it.
class Answerer {
public:
    explicit Answerer(std::shared_ptr<EvaluationEnd> end) : end_(std::move(end)) {}
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;
    ~Answerer() { end_->tell(EvaluationOutcome::Failed); }
    void tell(EvaluationOutcome outcome) { end_->tell(outcome); }

private:
    std::shared_ptr<EvaluationEnd> end_;
};

enum class Sent : std::uint8_t {
    Ran,            // the page ran it to its end
    Threw,          // the page ran it and it threw
    NotRun,         // handed over, but the page went first (its web process
                    // ended, or its view closed)
    NotHanded,      // the shell refused it
    NoAnswer,       // no answer came in time: the page may still run it
    OtherDocument,  // the page had moved on; nothing was sent
    ProcessEnded,   // the document went with its web process; nothing was sent
    Stopped,        // the shell is going
};

struct SentOutcome {
    Sent sent;
    // The shell's reason, for NotHanded; how long the page was waited for,
    // for NoAnswer.
    std::string why;
};

// Evaluates in the request's document and waits until the page has run it.
SentOutcome evaluate_and_wait(WindowShell& app, const DeliveryRequest& request, const std::string& script,
                              std::stop_token stop, std::chrono::seconds patience) {
    auto end = std::make_shared<EvaluationEnd>();
    {
        auto answerer = std::make_shared<Answerer>(end);
        const auto handed = app.evaluate_script_in(request.target, request.document, script,
                                                   [answerer](EvaluationOutcome outcome) { answerer->tell(outcome); });
        if (!handed.ok()) return {Sent::NotHanded, handed.error().message};
    }
    const auto outcome = end->wait(stop, patience);
    if (stop.stop_requested()) return {Sent::Stopped, {}};
    if (!outcome) return {Sent::NoAnswer, "the page did not answer in " + std::to_string(patience.count()) + " s"};
    switch (*outcome) {
        case EvaluationOutcome::Ran:
            return {Sent::Ran, {}};
        case EvaluationOutcome::Threw:
            return {Sent::Threw, {}};
        case EvaluationOutcome::OtherDocument:
            return {Sent::OtherDocument, {}};
        case EvaluationOutcome::ProcessEnded:
            return {Sent::ProcessEnded, {}};
        case EvaluationOutcome::Failed:
            break;
    }
    return {Sent::NotRun, {}};
}

// One push or the finish, as the lines name it.
struct Step {
    std::string name;   // "push" or "finish"
    std::string where;  // "at file {index}", or "before finish"
    // The finish is the last step. The page drops the session as it starts
    // one, so nothing is aborted behind it; and a finish the page may still
    // run, or that threw partway, may have dropped the files all the same.
    bool last = false;
};

// Why the page did not get what it was sent (or may not have), for the
// not-delivered and not-confirmed lines.
std::string why_not_run(const SentOutcome& outcome, const std::string& step) {
    switch (outcome.sent) {
        case Sent::NotHanded:
        case Sent::NoAnswer:
            return outcome.why;
        case Sent::Threw:
            return "the " + step + " threw in the page";
        case Sent::OtherDocument:
            return "its document ended (another load, or its web process ended)";
        case Sent::ProcessEnded:
            return "its web process ended";
        default:
            return "the page did not run them (its web process ended, or it went)";
    }
}

std::string bracket(const std::string& target) { return "drop-bridge [" + target + "]"; }

// The point as finish hands it to the page: 0 for a coordinate that is not
// a number.
std::string delivered_coordinate(double value) { return whole_number_text(std::isfinite(value) ? value : 0.0); }

// The page side of one delivery whose files are read: it sends begin, the
// pushes and the finish under one token, judges each answer the same way,
// and writes the lines of every way it ends.
class PageSide {
public:
    PageSide(WindowShell& app, const DeliveryRequest& request, std::stop_token stop, std::chrono::seconds patience,
             std::uint64_t token, std::size_t files)
        : app_(app), request_(request), stop_(std::move(stop)), patience_(patience), token_(token), files_(files),
          head_(bracket(request.target)) {}

    // Installs the collector and begins the session: false when the shell
    // refused the begin (its lines written).
    bool begin(const std::string& descriptions) {
        (void)app_.evaluate_script_in(request_.target, request_.document, std::string(scripts::DropBridgeScript), {});
        const auto begun =
            app_.evaluate_script_in(request_.target, request_.document, drop_begin_call(token_, descriptions), {});
        if (begun.ok()) return true;
        diag_log(app_, head_ + ": begin eval failed");
        files_not("not delivered", {Sent::NotHanded, begun.error().message}, "begin");
        return false;
    }

    // Sends one push or the finish and waits for the page: true when the
    // delivery goes on; otherwise its lines are written (none on a stop).
    bool send(const std::string& script, const Step& step) {
        const SentOutcome sent = evaluate_and_wait(app_, request_, script, stop_, patience_);
        const char* unsure = step.last ? "not confirmed" : "not delivered";
        switch (sent.sent) {
            case Sent::Ran:
                return true;
            case Sent::Stopped:
                return false;
            case Sent::OtherDocument:
            case Sent::ProcessEnded:
                document_ended(sent, step);
                return false;
            case Sent::NotHanded:
            case Sent::NoAnswer:
                // A push may still run later: the abort behind it drops
                // its session, and no finish follows.
                if (!step.last) {
                    (void)app_.evaluate_script_in(request_.target, request_.document, drop_abort_call(token_), {});
                    diag_log(app_, head_ + ": push eval failed " + step.where);
                } else if (sent.sent == Sent::NotHanded) {
                    diag_log(app_, head_ + ": finish eval failed");
                }
                files_not(sent.sent == Sent::NoAnswer ? unsure : "not delivered", sent, step.name);
                return false;
            case Sent::NotRun:
            case Sent::Threw:
                break;
        }
        // Handed over and not run (the page left the document, or its web
        // process ended), or thrown: the abort, which also drops a session
        // left open, tells whether the document is still there.
        const SentOutcome aborted = evaluate_and_wait(app_, request_, drop_abort_call(token_), stop_, patience_);
        switch (aborted.sent) {
            case Sent::Stopped:
                return false;
            case Sent::OtherDocument:
            case Sent::ProcessEnded:
                document_ended(aborted, step);
                return false;
            case Sent::NotHanded:
                files_not("not delivered", aborted, step.name);
                return false;
            case Sent::Ran:
            case Sent::Threw:
            case Sent::NotRun:
            case Sent::NoAnswer:
                files_not(sent.sent == Sent::Threw ? unsure : "not delivered", sent, step.name);
                return false;
        }
        return false;
    }

private:
    // "Delivered" is said only when every push and the finish ran in the
    // page; the page's process ending on the way loses them all. The
    // reason may carry the shell's text, which names what the page chose.
    void files_not(const char* verdict, const SentOutcome& outcome, const std::string& step) {
        diag_log(app_, head_ + " via " + request_.source + ": " + std::to_string(files_) + " file(s) " + verdict +
                           ": " + log_escaped(why_not_run(outcome, step)));
    }
    // The document the drop was for is gone: a load replaced it, or it
    // went with its web process. Nothing sent to it counts.
    void document_ended(const SentOutcome& outcome, const Step& step) {
        const char* what = outcome.sent == Sent::ProcessEnded ? "the page's web process ended "
                                                              : "the page moved on to another document ";
        diag_log(app_, head_ + ": " + what + step.where + "; delivery ended");
        files_not("not delivered", outcome, step.name);
    }

    WindowShell& app_;
    const DeliveryRequest& request_;
    std::stop_token stop_;
    std::chrono::seconds patience_;
    std::uint64_t token_;
    std::size_t files_;
    std::string head_;
};

struct Planned {
    const std::string* path;
    std::uint64_t size;
};

void deliver(WindowShell& app, const DeliveryRequest& request, std::stop_token stop, std::chrono::seconds patience) {
    const std::string head = bracket(request.target);
    // What is not a small regular file is skipped unopened; the rest must
    // fit one delivery's limit together.
    std::vector<Planned> planned;
    std::size_t skipped = 0;
    std::uint64_t need = 0;
    for (const std::string& path : request.paths) {
        const auto size = regular_file_size(path);
        if (!size || *size > LARGEST_DROP_FILE || need + *size > LARGEST_DELIVERY) {
            ++skipped;
            continue;
        }
        need += *size;
        planned.push_back({&path, *size});
    }
    const auto nothing_deliverable = [&] {
        diag_log(app, head + ": nothing deliverable (" + std::to_string(skipped) + " skipped)");
    };
    if (planned.empty()) return nothing_deliverable();

    // The deliveries in flight hold at most LARGEST_DELIVERY together.
    DropBudget& budget = drop_budget(app);
    if (!budget.acquire(need, stop)) return;
    BudgetShare share(budget, need);

    std::vector<DropFile> files;
    std::uint64_t total = 0;
    for (const Planned& file : planned) {
        // A file that grew since takes no more than the share left.
        auto read = read_drop_file(*file.path, std::min(LARGEST_DROP_FILE, share.bytes() - total));
        if (!read) {
            ++skipped;
            continue;
        }
        total += read->bytes.size();
        files.push_back(std::move(*read));
    }
    share.shrink_to(total);
    if (files.empty()) return nothing_deliverable();

    const std::uint64_t token = drop_state(app).next_token.fetch_add(1, std::memory_order_relaxed);
    PageSide page(app, request, stop, patience, token, files.size());
    std::vector<DropFileDescription> descriptions;
    descriptions.reserve(files.size());
    for (const DropFile& file : files) descriptions.push_back(file.description);
    if (!page.begin(descriptions_json(descriptions))) return;
    std::uint64_t held = total;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string_view bytes = files[index].bytes;
        for (std::size_t at = 0; at < bytes.size(); at += DROP_PUSH_CHUNK)
            if (!page.send(drop_push_call(token, index, bytes.substr(at, DROP_PUSH_CHUNK)),
                           {"push", "at file " + std::to_string(index)}))
                return;
        held -= bytes.size();
        std::string().swap(files[index].bytes);
        share.shrink_to(held);
    }
    if (!page.send(drop_finish_call(token, request.x, request.y), {"finish", "before finish", true})) return;
    diag_log(app, head + " via " + request.source + ": delivered " + std::to_string(files.size()) + " file(s), " +
                      std::to_string(total) + " bytes at (" + delivered_coordinate(request.x) + "," +
                      delivered_coordinate(request.y) + "); " + std::to_string(skipped) + " skipped");
}

}  // namespace

void run_delivery(WindowShell& app, DeliveryRequest request, std::stop_token stop, std::chrono::seconds patience) {
    // Whatever goes wrong ends this delivery only, with a line; the budget
    // share and the file bytes go with the stack.
    const std::string head = bracket(request.target);
    try {
        deliver(app, request, stop, patience);
    } catch (const std::exception& error) {
        try {
            diag_log(app, head + ": delivery ended by an error (" + error.what() + ")");
        } catch (...) {  // no memory even for the line: nothing more to do
        }
    } catch (...) {
        try {
            diag_log(app, head + ": delivery ended by an error");
        } catch (...) {
        }
    }
}

void bridge_drop(WindowShell& app, std::string target, std::vector<std::string> paths, std::string source, double x,
                 double y) {
    // No script reaches a page (the engine extension is missing): nothing
    // can be delivered, and the user, told so at start-up, finds it here.
    if (app.page_calls_unavailable()) {
        diag_log(app, bracket(target) + " via " + source + ": " + std::to_string(paths.size()) +
                          " file(s) not delivered: page calls unavailable");
        return;
    }
    // Judged here, on the main thread: the worker asks nothing of the shell
    // that only the main thread may ask.
    const auto document = app.document_serial(target);
    if (!document.ok()) return;
    const std::string head = bracket(target);
    DeliveryRequest request{std::move(target), std::move(paths), std::move(source), x, y, document.value()};
    const auto started = app.start_worker([&app, request = std::move(request)](std::stop_token stop) mutable {
        run_delivery(app, std::move(request), stop);
    });
    if (!started.ok())
        diag_log(app, head + ": worker could not start (" + started.error().message + ") - delivery dropped");
}

}  // namespace tavlin::pages
