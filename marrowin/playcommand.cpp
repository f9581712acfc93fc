#include "marrowin/playcommand.h"

#include <QTreeWidgetItem>

#include "marrowin/formmain.h"
#include "marrowin/formplayer.h"
#include "marrowin/marrowinlogic.h"

namespace marrowin {

void ConnectPlayCommand(FormMain& main, FormPlayer& preview) {
    main.SetPlayHandler([&main, &preview](const QString& path) {
        // The command runs only with a selected row: the one whose path it hands over.
        const QTreeWidgetItem* item = main.SelectedItem();
        preview.PlayFile(path, item != nullptr ? item->text(ColDuration) : QString());
    });
}

}  // namespace marrowin
