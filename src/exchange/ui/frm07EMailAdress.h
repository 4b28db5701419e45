#pragma once
#include <QDialog>

class Cls07Email;
class QCheckBox;
class QComboBox;
class QListWidget;
class QStandardItemModel;
class QTableView;
namespace db { class Connection; }
namespace widgets { class BtnEnh; }

// "Lista de Endereços": the To, Cc and Bcc lists of an e-mail built from saved address lists
// (table ListaMail, whose query gives the addresses in column Email). Confirmar writes the
// three lists into EmailAdress with ok true; Abandonar sets ok false and changes nothing.
class frm07EMailAdress : public QDialog {
    Q_OBJECT
public:
    explicit frm07EMailAdress(QWidget* parent = nullptr);

    Cls07Email* EmailAdress = nullptr; // not owned
    db::Connection* AdoCn = nullptr;   // not owned: ListaMail and the lists' queries

    void Carrega();
    void Mostra();
    void CarregaLista();            // Command1
    void Envia(int lista);          // btEnviar n
    void Confirmar();
    void Abandonar();
    void Limpar();                  // the toolbar's ELIMINAR
    void Remove(int lista);         // Delete in a target list

    QComboBox* Listas;
    widgets::BtnEnh* Command1;
    QTableView* GridDados;
    QCheckBox* ChkTodos;
    widgets::BtnEnh* btEnviar[3];
    QListWidget* ListaEnviar[3];
    widgets::BtnEnh* Botao[2];
    widgets::BtnEnh* btLimpar;
    int ListaActual = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void estado(bool escolher);
    void abre(const QString& sql);
    void adicionaLinha(int linha, int lista);
    QStandardItemModel* modelo_;
};
