/*
 * Builds and runs the join of the main window's file list. JoinCommand becomes the main window's
 * join handler, and its Click shows the settings dialog modally. When Join Now is pressed, Accept
 * reads the list's rows and calls the preparer. Only when the preparer succeeds are the rows and
 * listed seconds stored and jobPrepared_ set. After exec returns, Click hands PreparedJoinJob's
 * spec to the JobProgress. The spec takes its inputs in row order and its output path and
 * parameters from the program-wide variables.
 */
#include "marrowin/joincommand.h"

#include <QLineEdit>

#include "common/programstate.h"
#include "marrowin/formmain.h"
#include "marrowin/marrowinlogic.h"
#include "output/formvideoformat.h"

namespace marrowin {

namespace {

constexpr char kStreamCopyJoin[] = "-vcodec copy -acodec copy -join";

}  // namespace

std::vector<output::JoinRow> JoinRowsOf(const FormMain& main) {
    std::vector<output::JoinRow> rows;
    const int count = main.RowCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        rows.push_back({main.RowText(i, ColFileName), main.RowText(i, ColType),
                        main.RowText(i, ColVideoSize), main.RowText(i, ColVideoCodec),
                        main.RowText(i, ColAudioCodec), main.RowData(i, kSampleRateRole).toInt(),
                        main.RowData(i, kStartHiddenRole).toBool()});
    }
    return rows;
}

output::JobSpec PreparedJoinJob(const std::vector<output::JoinRow>& rows, double listedSeconds) {
    output::JobSpec spec;
    for (const output::JoinRow& row : rows) {
        spec.inputs << row.path;
    }
    // A join gives its inputs no options, for a stream copy and a conversion alike.
    spec.outputPath = app::OutFolder + app::OutName + "." + app::OutExt;
    spec.params = app::JobParams;
    // Only parameters exactly equal to this text count as a stream copy; any other text, even with
    // extra spaces, counts as a conversion.
    spec.streamCopy = app::JobParams == kStreamCopyJoin;
    spec.expectedSeconds = listedSeconds;
    return spec;
}

JoinCommand::JoinCommand(FormMain& main, JoinPreparer prepare, output::JobDesktop desktop,
                         QIcon icon)
    : main_(main),
      prepare_(std::move(prepare)),
      job_(std::make_unique<output::JobProgress>(output::JoinJobVariant(icon), main.Encoder(),
                                                 &main, std::move(desktop))) {
    main_.SetJoinHandler([this] { Click(); });
}

JoinCommand::~JoinCommand() {
    // Removing the handler keeps the main window from calling Click on a destroyed command.
    main_.SetJoinHandler({});
    // The dialog is parented to the main window. If it is already gone, the QPointer is null and
    // deleting null does nothing.
    delete settings_.data();
}

output::FormVideoFormat& JoinCommand::Settings() {
    if (!settings_) {
        settings_ = new output::FormVideoFormat(output::OutputVariant::Marrowin, &main_);
        settings_->setAcceptHandler([this](output::FormVideoFormat& d) { Accept(d); });
        settings_->setNameProposer([this](output::FormVideoFormat& d) { ProposeName(d); });
    }
    return *settings_;
}

void JoinCommand::Click() {
    output::FormVideoFormat& settings = Settings();
    // This is cleared before each showing, so closing the dialog without a successful Join Now
    // runs no job with rows from an earlier one.
    jobPrepared_ = false;
    settings.exec();
    if (!jobPrepared_) {
        return;
    }
    // The progress dialog is modal over the main window; when the encoder refuses
    // the output the user is back at the main window with the settings hidden.
    job_->RunJob(PreparedJoinJob(preparedRows_, preparedSeconds_));
}

void JoinCommand::ProposeName(output::FormVideoFormat& dialog) {
    if (main_.RowCount() < 1) {
        return;
    }
    if (const auto name = output::ProposeJoinName(main_.RowText(0, ColFileName))) {
        dialog.TextFileName->setText(*name);
    }
}

void JoinCommand::Accept(output::FormVideoFormat& dialog) {
    std::vector<output::JoinRow> rows = JoinRowsOf(main_);
    // With no preparer, no job is ever prepared. The list's listed seconds are read only on
    // success, at the moment Join Now succeeds.
    if (prepare_ && prepare_(dialog, rows)) {
        preparedRows_ = std::move(rows);
        preparedSeconds_ = main_.ListedSeconds();
        jobPrepared_ = true;
        dialog.hide();  // ends the settings' modal wait; the job runs after it
    }
}

}  // namespace marrowin
