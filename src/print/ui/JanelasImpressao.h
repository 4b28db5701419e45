#pragma once

class QWidget;

// Connects the document print job to its windows: the preview (modeless, kept open with its
// layout until closed) and the modal viewer, owned by the given window.
namespace JanelasImpressao {
void Liga(QWidget* dono = nullptr);
}
