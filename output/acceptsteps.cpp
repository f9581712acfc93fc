/*
 * Steps shared by the output dialog's accept buttons. They read every widget and grid item into an
 * OutputChoices value, check the output name and folder and store them in program-wide variables,
 * and bring a chosen size to the dimension rule. They also point the user at a refused grid item
 * and check that the output path may be written. Grid items may be absent, so the helpers fall
 * back to a default text or false instead of reading a null item. The target pixel count is kept
 * as a dynamic Qt property on the dialog itself.
 */
#include "output/acceptsteps.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVariant>
#include <cerrno>

#include "common/programstate.h"
#include "common/routines.h"
#include "media/outputfile.h"
#include "output/formvideoformat.h"
#include "output/outputrules.h"

namespace output {

namespace {

// Name of the dynamic property that holds the pixel count; before it is first set the property is
// an invalid QVariant, whose toLongLong gives 0.
constexpr char kTargetPixelsProperty[] = "TargetPixels";

QString ValueOf(const platform::PropertyGridItem* item, const QString& fallback) {
    return item != nullptr ? item->value() : fallback;
}

bool CheckedOf(const platform::PropertyGridItem* item) {
    return item != nullptr && item->isChecked();
}

// Maps a problem's field to its grid item; None gives null, so RefuseGridValue then shows only the
// message.
platform::PropertyGridItem* ItemOf(const FormVideoFormat& dlg, GridField field) {
    switch (field) {
        case GridField::VideoBitrate:
            return dlg.ItemVideoBitrate;
        case GridField::FrameRate:
            return dlg.ItemFrameRate;
        case GridField::AspectRate:
            return dlg.ItemAspectRate;
        case GridField::AudioBitrate:
            return dlg.ItemAudioBitrate;
        case GridField::SampleRate:
            return dlg.ItemSampleRate;
        case GridField::None:
            break;
    }
    return nullptr;
}

}  // namespace

OutputChoices ReadOutputChoices(const FormVideoFormat& dlg) {
    OutputChoices c;
    c.streamCopy = dlg.Option1->isChecked();
    c.targetKind = dlg.TargetKind;
    c.sizeIndex = dlg.ComboSize->currentIndex();
    c.textW = dlg.TextW->text();
    c.textH = dlg.TextH->text();
    c.videoQuality = dlg.ComboVideoQ->currentIndex();
    c.audioQuality = dlg.ComboAudioQ->currentIndex();

    // Absent grid items read as "Auto" for rates and "0" for crop and rotation texts; Channels
    // reads as 0, the value the job builder takes as Auto.
    const QString automatic = QStringLiteral("Auto");
    GridChoices& g = c.grid;
    g.videoBitrate = ValueOf(dlg.ItemVideoBitrate, automatic);
    g.frameRate = ValueOf(dlg.ItemFrameRate, automatic);
    g.aspectRate = ValueOf(dlg.ItemAspectRate, automatic);
    g.audioBitrate = ValueOf(dlg.ItemAudioBitrate, automatic);
    g.sampleRate = ValueOf(dlg.ItemSampleRate, automatic);
    g.channels = dlg.ItemChannels != nullptr ? dlg.ItemChannels->enumValue() : 0;
    g.removeAudio = CheckedOf(dlg.ItemRemoveAudio);

    VideoEditChoices& e = c.edit;
    const QString zero = QStringLiteral("0");
    e.cropVideo = CheckedOf(dlg.ItemCropVideo);
    e.cropTop = ValueOf(dlg.ItemCropTop, zero);
    e.cropBottom = ValueOf(dlg.ItemCropBottom, zero);
    e.cropLeft = ValueOf(dlg.ItemCropLeft, zero);
    e.cropRight = ValueOf(dlg.ItemCropRight, zero);
    e.verticalFlip = CheckedOf(dlg.ItemVerticalFlip);
    e.horizontalFlip = CheckedOf(dlg.ItemHorizontalFlip);
    e.rotate = ValueOf(dlg.ItemRotate, zero);
    return c;
}

bool TakeOutputName(FormVideoFormat& dlg) {
    const QString name = dlg.TextFileName->text().trimmed();
    // The trimmed text is written back before the check, so the box shows exactly what was judged.
    dlg.TextFileName->setText(name);
    if (name.isEmpty()) {
        QMessageBox::critical(&dlg, QStringLiteral("Error"), QStringLiteral("Invalid file name!"));
        dlg.TextFileName->setFocus();
        return false;
    }
    app::OutName = name;
    return true;
}

bool TakeOutputFolder(FormVideoFormat& dlg) {
    QString folder = dlg.TextFolder->text().trimmed();
    // The slash is added before the check, so an empty box becomes "/", which the length test
    // below refuses.
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    dlg.TextFolder->setText(folder);
    if (!FolderExists(folder) || folder.size() < 3) {
        QMessageBox::critical(&dlg, QStringLiteral("Error"), QStringLiteral("Invalid path!"));
        dlg.TextFolder->setFocus();
        dlg.BrowseClick();
        return false;
    }
    app::OutFolder = folder;
    return true;
}

void NormalizeChosenSize(FormVideoFormat& dlg, const OutputChoices& choices) {
    // Stream copy ignores the size, and with index 0 the source size is kept, so the boxes are
    // left as they are.
    if (choices.streamCopy || choices.sizeIndex <= 0) {
        return;
    }
    for (QLineEdit* box : {dlg.TextW, dlg.TextH}) {
        const QString text = NormalizeDimension(box->text());
        if (text != box->text()) {
            box->setText(text);
        }
    }
}

void RefuseGridValue(FormVideoFormat& dlg, const GridProblem& problem) {
    QMessageBox::critical(&dlg, QStringLiteral("Error"), problem.message);
    if (platform::PropertyGridItem* item = ItemOf(dlg, problem.field)) {
        // The grid may be folded away; it is unfolded first so that the selected item can be seen.
        if (!dlg.GridShown) {
            dlg.MoreClick();
        }
        item->select();
    }
}

int64_t DialogTargetPixels(const FormVideoFormat& dlg) {
    return dlg.property(kTargetPixelsProperty).toLongLong();
}

void SetDialogTargetPixels(FormVideoFormat& dlg, int64_t pixels) {
    dlg.setProperty(kTargetPixelsProperty, QVariant::fromValue<qlonglong>(pixels));
}

QString OutputPathOf(const QString& folder, const QString& name, const QString& ext) {
    return folder + name + QLatin1Char('.') + ext;
}

bool MayWriteOutput(FormVideoFormat& dlg, const QString& path, const QStringList& inputs,
                    const QString& inputsWord) {
    const QFileInfo out(path);
    // Canonical paths resolve links and relative parts, so the same file reached two ways still
    // matches. A missing output has no canonical path, so the input check applies only when the
    // output already exists.
    const QString target = out.exists() ? out.canonicalFilePath() : QString();
    for (const QString& input : inputs) {
        if (!target.isEmpty() && !input.isEmpty() &&
            QFileInfo(input).canonicalFilePath() == target) {
            QMessageBox::critical(&dlg, QStringLiteral("Error"),
                                  QString::fromLatin1(kOwnInputText).arg(path, inputsWord));
            dlg.TextFileName->setFocus();
            return false;
        }
    }
    // A name the file system cannot hold, or a folder it cannot write to,
    // would fail only after the whole job.
    if (const int error = media::OutputCreateError(path); error != 0) {
        QMessageBox::critical(
            &dlg, QStringLiteral("Error"),
            QString::fromLatin1(kCannotWriteText).arg(path, qt_error_string(error)));
        (error == ENAMETOOLONG ? dlg.TextFileName : dlg.TextFolder)->setFocus();
        return false;
    }
    if (!out.exists()) {
        return true;
    }
    // No is both the default and the escape button, so Enter or Esc keeps the existing file.
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kReplaceTitle),
                    QString::fromLatin1(kReplaceText).arg(path), QMessageBox::Yes | QMessageBox::No,
                    &dlg);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) {
        dlg.TextFileName->setFocus();
        return false;
    }
    return true;
}

}  // namespace output
