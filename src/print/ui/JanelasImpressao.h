#pragma once

class QWidget;

// Connects the document print job to its windows: the preview (modeless, kept open with its
// layout until closed), the modal viewer and the PDF viewer of a PDF for e-mail.
namespace JanelasImpressao {
void Liga(QWidget* dono = nullptr);
}
