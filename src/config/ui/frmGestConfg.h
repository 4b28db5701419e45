#pragma once
#include "widgets/BtnEnh.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <functional>

class clsPostoVenda;

// The station's named configurations: CFG.Txt in the program folder holds one name per line,
// line k + 1 being configuration k; configuration k is the six files CFGPOSTO, CFGTX, CFGME,
// CFGLTX, CFGLME, CFGPAG followed by k in two digits (none for 0). The screen lists them as
// "[k + 1] - NAME" and creates, renames, deletes (moving the later configurations down one
// index with their files) and selects them. Choosing a row sets the settings' NomeConfig;
// SELECCIONAR sets IndiceConfig, bSeleccionar and closes. Files are written at once; file
// failures go to the error dialog and the screen goes on. Names are asked with the keyboard
// dialog (replaceable for hosts and tests through PedeNome).
class frmGestConfg : public QDialog {
    Q_OBJECT
public:
    explicit frmGestConfg(clsPostoVenda& cfg, QWidget* ecraVenda = nullptr);

    bool bSeleccionar = false;

    // Asks a name: title, field caption, in/out text, edit flag, owner; true when confirmed.
    using Pedido = std::function<bool(const QString&, const QString&, QString&, bool, QWidget*)>;
    Pedido PedeNome;

    static QString NomeFicheiro(const QString& base, int indice); // "CFGTX04.Txt"
    static QString NomeDaLinha(const QString& rotulo);           // the text after "[n] - "
    // A file of the folder by name without regard to case (the one on disk when there is one).
    static QString Caminho(const QString& pasta, const QString& nome);

    void Abrir();
    void EscolheLinha(int linha);
    void Nova();
    void Eliminar();
    void Seleccionar();
    void Sair() { hide(); }
    void AlterarNome();
    void Copiar();

    int indiceActual() const { return actual_; }
    QListWidget* EcrListConf() const { return lista_; }
    QLabel* LblConfActual() const { return actualLbl_; }
    widgets::BtnEnh* Botao(int i) const { return i >= 0 && i < 6 ? botoes_[i] : nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool LerLista();
    bool GravarLista();
    void acrescenta(const QString& nome);
    void copia(int de, int para);
    bool pede(const QString& titulo, QString& texto, bool editou, QWidget* dono);

    clsPostoVenda& cfg_;
    QWidget* ecraVenda_;
    QListWidget* lista_;
    QLabel *titulo_, *actualLbl_;
    widgets::BtnEnh* botoes_[6] = {};
    int actual_ = 0;
};
