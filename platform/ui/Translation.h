#pragma once
// Qt's own texts (file dialogs, the text fields' context menu, standard
// buttons) in Japanese, as the rest of the interface.

// Loads Qt's Japanese translation (qtbase_ja from Qt's translations folder, or
// from "translations" beside the program) into the application; false when it
// is not installed, and Qt then keeps its English texts. Call once, after the
// application object exists.
bool InstallQtTranslation();
