#include "fendrel/cutcommand.h"

#include <QPushButton>
#include <QRadioButton>

#include "common/int64pair.h"
#include "common/programstate.h"
#include "fendrel/formmain.h"
#include "output/cutoptions.h"
#include "output/formconverting.h"
#include "output/formcrop.h"
#include "output/formvideoformat.h"

namespace fendrel {

namespace {

constexpr char kPlayGlyph[] = "4";

}  // namespace

output::JobSpec PreparedCutJob() {
    output::JobSpec spec;
    spec.inputs = QStringList{app::SourceFile};
    // A stream copy reads the whole source: its time range is in the option string.
    spec.firstInputOptions =
        app::StreamCopyJob ? QString() : "-TimeStart " + output::SecondsText(app::CutStart);
    spec.outputPath = app::OutFolder + app::OutName + "." + app::OutExt;
    spec.params = app::JobParams;
    spec.streamCopy = app::StreamCopyJob;
    spec.expectedSeconds = app::CutLength;
    return spec;
}

CutCommand::CutCommand(FormMain& main, CutPreparer prepare, output::JobDesktop desktop)
    : main_(main),
      prepare_(std::move(prepare)),
      job_(std::make_unique<output::JobProgress>(output::CutJobVariant(), main.Encoder(), &main,
                                                 std::move(desktop))) {
    connect(&main_, &FormMain::CutClicked, this, &CutCommand::Click);
}

CutCommand::~CutCommand() {
    delete settings_.data();
}

output::FormVideoFormat& CutCommand::Settings() {
    if (!settings_) {
        settings_ = new output::FormVideoFormat(output::OutputVariant::Fendrel, &main_);
        settings_->setAcceptHandler([this](output::FormVideoFormat& d) { Accept(d); });
        output::InstallCropDialog(*settings_, main_.Player());
    }
    return *settings_;
}

void CutCommand::Click() {
    main_.Player().Pause();
    if (auto* pause = main_.findChild<QPushButton*>("btnPause")) {
        pause->setText(kPlayGlyph);
    }
    const double start = Int64ToSeconds(main_.Vars().SelStartPos);
    app::CutStart = start >= 0 ? start : 0;
    app::CutLength = main_.Vars().SelLengthTenths / 10;

    output::FormVideoFormat& settings = Settings();
    // A job whose output the encoder refused, or whose stream copy wrote no
    // right file (no picture that decodes, much too long, sound and picture
    // apart), is counted when the settings opened again for it have closed.
    int refusedJobs = 0;
    for (;;) {
        jobPrepared_ = false;
        settings.exec();
        if (!jobPrepared_) {
            break;
        }
        const output::JobSpec spec = PreparedCutJob();
        const output::JobOutcome outcome = job_->RunJob(spec);
        if (outcome == output::JobOutcome::OutputFailed ||
            outcome == output::JobOutcome::UnfaithfulCopy) {
            ++refusedJobs;
            settings.Option2->setChecked(true);  // "Convert to another format"
            continue;
        }
        ++app::CutCounter;
        break;
    }
    app::CutCounter += refusedJobs;
}

void CutCommand::Accept(output::FormVideoFormat& dialog) {
    if (prepare_ && prepare_(dialog, main_.Decoder())) {
        jobPrepared_ = true;
        dialog.hide();  // ends the settings' modal wait; the job runs after it
    }
}

}  // namespace fendrel
