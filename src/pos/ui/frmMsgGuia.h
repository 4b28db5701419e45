#pragma once
#include <QDialog>
#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
class clsDocumento;
namespace db { class Connection; }
namespace widgets { class HotButton2a; }

// "Anular GUIA/CONTA Já Emitida?": asked when the sale screen deletes an account line linked
// to a bill already issued for the table. "Confirmar" cancels the bill (and, for a bill made
// from whole documents, the closed documents it came from) and unlinks the table's lines from
// it, all in one transaction on AdoCn; "Cancelar" changes nothing. The caller makes one per
// deletion, sets AdoCn, DocID, LinhaID and CodMesa, shows it modally and reads ok.
// UI thread only.
class frmMsgGuia : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgGuia(QWidget* parent = nullptr);
    ~frmMsgGuia() override;

    db::Connection* AdoCn = nullptr;
    int32_t DocID = 0;
    int32_t LinhaID = 0; // the document line of the deleted account line; 0 when none
    QString CodMesa;
    bool ok = false;
    // The operations object of the last confirmation (its progress drives the bar).
    std::unique_ptr<clsDocumento> ObjDoc;

    void Confirmar();
    void Cancelar();

    QLabel* lblTitulo;
    QProgressBar* Barra;
    widgets::HotButton2a* btConfirmar;
    widgets::HotButton2a* btCancelar;
};
