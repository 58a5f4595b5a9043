// SPDX-License-Identifier: MIT
#pragma once

class QCoreApplication;

namespace window {

// Makes everything the toolkit itself shows (context menus, standard dialogs)
// Bulgarian, whatever the system's locale. The translations are compiled in.
void installBulgarianTranslations(QCoreApplication& app);

}  // namespace window
