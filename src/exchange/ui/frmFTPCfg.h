#pragma once
#include <QDialog>
#include <memory>

class QLineEdit;
class QListWidget;
class QLabel;
class QFrame;
namespace db { class Connection; }
namespace widgets { class BtnEnh; }
class ClsCfgPosto;

// "CONFIGURAR A IMPORTAÇÃO/EXPORTAÇÃO DE DADOS": the station's folders, code and exported
// document codes (PostoR_Cfg.txt of pasta; empty: the program folder), and the way to its
// FTP settings file. "Gravar" is offered once something was changed.
class frmFTPCfg : public QDialog {
    Q_OBJECT
public:
    explicit frmFTPCfg(db::Connection* cn, const QString& pasta = {}, QWidget* parent = nullptr);
    ~frmFTPCfg() override;

    QLineEdit* TxtDir[3] = {};
    QLineEdit* NumPosto = nullptr;
    QLineEdit* NewDoc = nullptr;
    QListWidget* ListDocs = nullptr;
    QFrame *frPasta = nullptr, *frPosto = nullptr, *frDoc = nullptr;
    widgets::BtnEnh *Botao[2] = {}, *btDir[3] = {};
    widgets::BtnEnh *OKButton = nullptr, *CancelButton = nullptr, *EditFTP = nullptr;
    QLabel* StatusBar1 = nullptr;
    std::unique_ptr<ClsCfgPosto> Cfg;

    void AdicionarDocumento();
    void RemoverDocumento();
    bool Gravar();

private:
    void alterado();
    bool carregado_ = false;
    QString pasta_;
};
