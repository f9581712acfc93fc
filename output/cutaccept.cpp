/*
 * Accepts the cutting program's output dialog. Name and folder are taken first, then the choices
 * are read, the size normalised and the choices read again. A CutJob is built from them and the
 * source facts, and only after every check passes are the job's values written to the program-wide
 * variables and the dialog accepted.
 */
#include "output/cutaccept.h"

#include <QMessageBox>

#include "common/programstate.h"
#include "media/media.h"
#include "output/acceptsteps.h"
#include "output/formvideoformat.h"

namespace output {

CutSource CurrentCutSource(const media::Decoder& decoder, bool askChannels) {
    CutSource s;
    s.sourceFile = app::SourceFile;
    s.width = app::SourceWidth;
    s.height = app::SourceHeight;
    s.hasVideo = app::SourceHasVideo;
    s.bitrate = app::SourceBitrate;
    s.cutStart = app::CutStart;
    s.cutLength = app::CutLength;
    s.processorCount = app::ProcessorCount;
    // A negative stream index or a zero channel count leaves audioChannels unset, which
    // BuildCutJob treats as unknown and answers with two channels.
    if (askChannels) {
        const int stream = decoder.AudioStreamIndex();
        if (stream >= 0) {
            const int channels = decoder.AudioChannels(stream);
            if (channels > 0) {
                s.audioChannels = channels;
            }
        }
    }
    return s;
}

bool PrepareCutJob(FormVideoFormat& dlg, const media::Decoder& decoder) {
    if (!TakeOutputName(dlg) || !TakeOutputFolder(dlg)) {
        return false;
    }
    OutputChoices choices = ReadOutputChoices(dlg);
    NormalizeChosenSize(dlg, choices);
    // Read again because NormalizeChosenSize may have rewritten the width and height boxes.
    choices = ReadOutputChoices(dlg);

    const bool askChannels = !choices.streamCopy && choices.grid.channels == 0;
    const CutSource source = CurrentCutSource(decoder, askChannels);
    const CutJob job = BuildCutJob(choices, source, DialogTargetPixels(dlg));
    if (job.problem) {
        RefuseGridValue(dlg, job.problem);
        return false;
    }
    // A stream copy leaves the dialog's kind and pixel count as they were.
    if (!job.streamCopy) {
        dlg.TargetKind = job.targetKind;
        SetDialogTargetPixels(dlg, job.targetPixels);
    }
    if (job.wrongCrop) {
        // The job goes on without the crop.
        QMessageBox::information(&dlg, QStringLiteral("Error"),
                                 QStringLiteral("Wrong crop settings"));
    }

    const QString path = OutputPathOf(app::OutFolder, app::OutName, job.outExt);
    if (!MayWriteOutput(dlg, path, {app::SourceFile}, QStringLiteral("the file being cut"))) {
        return false;
    }
    app::OutExt = job.outExt;
    app::JobParams = job.jobParams;
    app::StreamCopyJob = job.streamCopy;
    app::JobCancelled = false;
    dlg.accept();
    return true;
}

}  // namespace output
