#pragma once

// The Join Files command: the output settings dialog (created at the first
// join, afterwards only hidden) opens modally and proposes the output name from
// the first file of the list at each showing. Its Join Now prepares the job
// from the dialog and the list's rows; the join then runs under the progress
// dialog, with the list's files in list order. The encoder's job events are
// handled here for the whole run of the program.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "output/jobprogress.h"
#include "output/joinaccept.h"

namespace output {
class FormVideoFormat;
}

namespace marrowin {

class FormMain;

// Join Now's preparation of the job (output::PrepareJoinJob; tests hand in
// their own): true when the job is prepared and the dialog hidden.
using JoinPreparer =
    std::function<bool(output::FormVideoFormat&, const std::vector<output::JoinRow>&)>;

// The rows of the file list as the join reads them, in list order.
std::vector<output::JoinRow> JoinRowsOf(const FormMain& main);

// The prepared join of `rows` as the program-wide variables give it;
// `listedSeconds` is the length the list shows for them.
output::JobSpec PreparedJoinJob(const std::vector<output::JoinRow>& rows, double listedSeconds = 0);

class JoinCommand : public QObject {
    Q_OBJECT
  public:
    // Becomes `main`'s join handler. `icon` is the progress dialog's own icon.
    JoinCommand(FormMain& main, JoinPreparer prepare = output::PrepareJoinJob,
                output::JobDesktop desktop = output::JobDesktop::Real(), QIcon icon = {});
    ~JoinCommand() override;

    // The Join Files command once the list holds enough files.
    void Click();

    // The output settings dialog, created at its first use.
    output::FormVideoFormat& Settings();
    output::JobProgress& Job() { return *job_; }

  private:
    void ProposeName(output::FormVideoFormat& dialog);
    void Accept(output::FormVideoFormat& dialog);

    FormMain& main_;
    JoinPreparer prepare_;
    std::unique_ptr<output::JobProgress> job_;
    QPointer<output::FormVideoFormat> settings_;
    std::vector<output::JoinRow> preparedRows_;
    double preparedSeconds_ = 0;
    bool jobPrepared_ = false;
};

}  // namespace marrowin
