#pragma once

// The Cut button: the marked segment becomes the cut's start and length, and the
// output settings dialog (created at the first Cut, afterwards only hidden)
// opens modally. Its OK prepares the job; the job then runs under the progress
// dialog, and when the encoder refused the output, or a stream copy gave no
// picture that decodes, the settings open again with conversion selected. The
// encoder's job events are handled here for the whole run of the program.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "output/cutaccept.h"
#include "output/jobprogress.h"

namespace output {
class FormVideoFormat;
}

namespace fendrel {

class FormMain;

// The OK button's preparation of the job (output::PrepareCutJob; tests hand in
// their own): true when the job is prepared and the dialog hidden.
using CutPreparer = std::function<bool(output::FormVideoFormat&, const media::Decoder&)>;

// The prepared cut as the program-wide variables give it.
output::JobSpec PreparedCutJob();

class CutCommand : public QObject {
    Q_OBJECT
  public:
    CutCommand(FormMain& main, CutPreparer prepare = output::PrepareCutJob,
               output::JobDesktop desktop = output::JobDesktop::Real());
    ~CutCommand() override;

    // The click handler of the Cut button.
    void Click();

    // The output settings dialog, created at its first use.
    output::FormVideoFormat& Settings();
    output::JobProgress& Job() { return *job_; }

  private:
    void Accept(output::FormVideoFormat& dialog);

    FormMain& main_;
    CutPreparer prepare_;
    std::unique_ptr<output::JobProgress> job_;
    QPointer<output::FormVideoFormat> settings_;
    bool jobPrepared_ = false;
};

}  // namespace fendrel
