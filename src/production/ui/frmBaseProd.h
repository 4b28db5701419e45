#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
namespace db { class Connection; class cls2004MotorSQL; }
namespace widgets {
class GrelhaDV;
class HotButton2a;
}

// The touch screen " SECÇÃO " of a production terminal: the kinds of work (list mode 1), then
// the confirmed customer orders with production orders waiting (2) or the closed production
// groups (3); the chosen item is put into production through ClsGrupoOrdem in one unit on the
// screen's own connection (opened when it loads unless one is given).
class frmBaseProd : public QDialog {
    Q_OBJECT
public:
    explicit frmBaseProd(QWidget* parent = nullptr, db::Connection* cn = nullptr);
    ~frmBaseProd() override;

    int Modo() const { return modo_; }
    void MostraEstado();
    void CarregaLista(bool vista);
    QString ValorColuna(const QString& coluna) const;
    void ColocarEmProducao();
    void PressBotao(int i);
    // Finds the customer order by number among the rows and starts it.
    void ProcuraEncomenda(qint32 numero);

    static QString ListaTiposTrabalho();
    static QString ListaEncomendasConfirmadas(const db::cls2004MotorSQL& m);
    static QString ListaGruposFechados();

    widgets::HotButton2a* Botao[7] = {};
    widgets::HotButton2a* btVistas[3] = {};
    QComboBox* cbViews = nullptr;
    QLabel* LblTitulo = nullptr;
    widgets::GrelhaDV* GridDados = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void inicia(bool grupo);
    void AjustaEcra();

    std::unique_ptr<db::Connection> propria_;
    db::Connection* cn_ = nullptr;
    widgets::cls2004ViewGrelha vista_;
    int modo_ = 1;
};
