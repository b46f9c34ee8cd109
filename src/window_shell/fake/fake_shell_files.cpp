#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::window_shell {

// --- Evaluation with completion and the open-file dialog ---------------------

// The script is recorded at once, like evaluate_script; the engine's answer
// comes back as a posted task, so it runs when the test drives the loop.
Status FakeShell::evaluate_script_then(const std::string& label, const std::string& script, EvaluationDone done) {
    std::lock_guard lock(mutex_);
    if (auto status = check_evaluation("evaluate_script_then", label, script); !status) return status;
    webviews_.at(label).record.evaluated_scripts.push_back(script);
    queue_answer(label, script, script_end(script), [done = std::move(done)](EvaluationOutcome outcome) {
        if (done) done(outcome == EvaluationOutcome::Ran);
    });
    return {};
}

Status FakeShell::evaluate_script_in(const std::string& label, std::uint64_t document, const std::string& script,
                                     DocumentEvaluationDone done) {
    std::lock_guard lock(mutex_);
    if (auto status = check_evaluation("evaluate_script_in", label, script); !status) return status;
    auto& entry = webviews_.at(label);
    if (entry.record.document != document) {
        const EvaluationOutcome outcome = document == entry.process_ended_document ? EvaluationOutcome::ProcessEnded
                                                                                   : EvaluationOutcome::OtherDocument;
        queue_task([outcome, done = std::move(done)] {
            if (done) done(outcome);
        });
        return {};
    }
    entry.record.evaluated_scripts.push_back(script);
    queue_answer(label, script, script_end(script), std::move(done));
    return {};
}

// One dialog at a time, as a user has one pair of hands: a second request
// while one is open is refused.
Status FakeShell::choose_files(FileChooserSpec spec, FilesChosen chosen) {
    std::lock_guard lock(mutex_);
    if (auto status = check("choose_files", ""); !status) return status;
    if (open_chooser_) return make_error("a file dialog is open already");
    chooser_titles_.push_back(std::move(spec.title));
    open_chooser_ = std::move(chosen);
    return {};
}

std::vector<std::string> FakeShell::file_chooser_titles() const {
    std::lock_guard lock(mutex_);
    return chooser_titles_;
}

bool FakeShell::file_chooser_open() const {
    std::lock_guard lock(mutex_);
    return open_chooser_.has_value();
}

bool FakeShell::answer_file_chooser(std::optional<std::vector<std::string>> paths) {
    FilesChosen chosen;
    {
        std::lock_guard lock(mutex_);
        if (!open_chooser_) return false;
        chosen = std::move(*open_chooser_);
        open_chooser_.reset();
    }
    if (chosen) chosen(std::move(paths));
    return true;
}

}  // namespace tavlin::window_shell
