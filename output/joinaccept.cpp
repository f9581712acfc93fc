/*
 * Checks the joining dialog's output name and folder, builds the join from the dialog's choices
 * and the file list, and on success writes the job's extension, parameters and cancel flag to the
 * program-wide variables and accepts the dialog. Every refusal returns false before those three
 * are written.
 */
#include "output/joinaccept.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include "common/programstate.h"
#include "output/acceptsteps.h"
#include "output/formvideoformat.h"

namespace output {

bool PrepareJoinJob(FormVideoFormat& dlg, const std::vector<JoinRow>& rows) {
    if (!TakeOutputName(dlg) || !TakeOutputFolder(dlg)) {
        return false;
    }
    OutputChoices choices = ReadOutputChoices(dlg);
    choices.edit = {};  // the joining program has no crop, flips or rotation
    // A stream copy takes no size, so the size boxes are normalized and read only for a
    // conversion.
    if (!choices.streamCopy) {
        NormalizeChosenSize(dlg, choices);
        choices.textW = dlg.TextW->text();
        choices.textH = dlg.TextH->text();
    }

    const JoinJob job = BuildJoinJob(choices, rows, DialogTargetPixels(dlg));
    if (job.notSameFormat) {
        // The designed sentence, then what differs.
        QMessageBox::information(&dlg, QString::fromLatin1(kNotSameFormatTitle),
                                 QString::fromLatin1(kNotSameFormatText) + "\n" + job.difference);
        // With conversion selected, the next Join Now skips the format check.
        dlg.Option2->setChecked(true);
        return false;
    }
    if (job.problem) {
        RefuseGridValue(dlg, job.problem);
        return false;
    }
    // Written back only after both refusals, so a refused build leaves the dialog's pixel count as
    // it was.
    SetDialogTargetPixels(dlg, job.targetPixels);

    QStringList inputs;
    for (const JoinRow& row : rows) {
        inputs << row.path;
    }
    const QString path = OutputPathOf(app::OutFolder, app::OutName, job.outExt);
    if (!MayWriteOutput(dlg, path, inputs, QStringLiteral("one of the files to join"))) {
        return false;
    }
    app::OutExt = job.outExt;
    app::JobParams = job.jobParams;
    // Cleared just before the dialog is accepted, so the caller starts from an uncancelled job.
    app::JobCancelled = false;
    dlg.accept();
    return true;
}

}  // namespace output
