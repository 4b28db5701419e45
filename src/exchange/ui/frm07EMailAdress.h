#pragma once
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>

#include <map>
#include <memory>

class Cls07Email;
class QCheckBox;
class QComboBox;
class QListWidget;
class QToolButton;
namespace db { class Connection; }
namespace widgets { class BtnEnh; class GrelhaDV; }

// "Lista de Endereços": the To, Cc and Bcc lists of an e-mail built from saved address lists
// (table ListaMail, whose query gives the addresses in column Email). Confirmar writes the
// three lists into EmailAdress with ok true; Abandonar sets ok false and changes nothing.
// The grid has the list tools (columns, groups, find, filter, sort, saved views of screen
// 30010 under owner "EMAIL", row moves); a saved view named as the list's code applies
// when the list loads.
class frm07EMailAdress : public QDialog {
    Q_OBJECT
public:
    explicit frm07EMailAdress(QWidget* parent = nullptr);
    ~frm07EMailAdress() override;

    Cls07Email* EmailAdress = nullptr; // not owned
    // ListaMail, the lists' queries and the views; not owned. Left empty, the picker opens a
    // connection of its own on the program's connection string.
    db::Connection* AdoCn = nullptr;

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
    widgets::GrelhaDV* GridDados;
    QComboBox* cbViews;
    // The toolbar's keys by name: SELECCIONAR, ELIMINAR, COLUNAS, AGRUPAR, PROCURAR, FILTRAR,
    // ORDENAR, LAYOUT, MOVETOP, MOVEPREV, MOVENEXT, MOVEBOTTOM, HELP, SAIR.
    std::map<QString, QToolButton*> TBar;
    void Ferramenta(const QString& chave); // a toolbar key pressed
    widgets::cls2004ViewGrelha& Vistas() { return vista_; }
    QCheckBox* ChkTodos;
    widgets::BtnEnh* btEnviar[3];
    QListWidget* ListaEnviar[3];
    widgets::BtnEnh* Botao[2];
    int ListaActual = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void estado(bool escolher);
    void abre(const QString& sql);
    void consultaLista(); // the chosen list's query (with the view's filter) into the grid
    void adicionaLinha(int linha, int lista);
    db::Connection* ligacao() const { return AdoCn ? AdoCn : propria_.get(); }
    std::unique_ptr<db::Connection> propria_;
    widgets::cls2004ViewGrelha vista_;
    bool escolher_ = true;
};
