#pragma once

// Steps that the cutting program's OK and the joining program's Join Now
// take alike: the output name and folder checks, reading the dialog's
// choices, refusing a grid value the encoder cannot read, and the checks on
// the output file before a job may write it.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "output/cutoptions.h"

namespace output {

class FormVideoFormat;

// The dialog's choices as the builders read them.
OutputChoices ReadOutputChoices(const FormVideoFormat& dlg);

// Name: trimmed and written back; empty gives "Invalid file name!" and false.
// Otherwise `app::OutName` takes it.
bool TakeOutputName(FormVideoFormat& dlg);

// Folder: trimmed, "/" appended, written back; a missing or too short folder
// gives "Invalid path!", then the folder browser, and false. Otherwise
// `app::OutFolder` takes it.
bool TakeOutputFolder(FormVideoFormat& dlg);

// A chosen size's width and height boxes brought to the dimension rule (even,
// 16 to 5000), as when each box loses the focus.
void NormalizeChosenSize(FormVideoFormat& dlg, const OutputChoices& choices);

// Tells the user which grid value cannot be used and shows that item.
void RefuseGridValue(FormVideoFormat& dlg, const GridProblem& problem);

// The dialog's output pixel count, kept from one job to the next.
int64_t DialogTargetPixels(const FormVideoFormat& dlg);
void SetDialogTargetPixels(FormVideoFormat& dlg, int64_t pixels);

// The output path: folder, name, "." and extension.
QString OutputPathOf(const QString& folder, const QString& name, const QString& ext);

// False when `path` is one of `inputs`, or when its file cannot be created
// (the name too long for the file system, the folder not writable: told to
// the user, nothing is left behind), or when a file is there already and the
// user does not want it replaced.
bool MayWriteOutput(FormVideoFormat& dlg, const QString& path, const QStringList& inputs,
                    const QString& inputsWord);

// Texts of the checks above.
inline constexpr char kReplaceTitle[] = "File exists";
inline constexpr char kReplaceText[] = "'%1' already exists.\nDo you want to replace it?";
inline constexpr char kCannotWriteText[] =
    "Cannot save '%1': %2.\nPlease choose another file name or folder.";
inline constexpr char kOwnInputText[] =
    "'%1' is %2 and cannot be written over. Please choose another file name or folder.";

}  // namespace output
