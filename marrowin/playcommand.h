#pragma once

// The Play command: the preview window plays the file of the selected row,
// with the row's Duration text as the right half of its time text.

namespace marrowin {

class FormMain;
class FormPlayer;

// Makes `preview` the main window's Play handler; both outlive the handler's use.
void ConnectPlayCommand(FormMain& main, FormPlayer& preview);

}  // namespace marrowin
