#pragma once
#include "pos/buttonlists/ListaBotoes.h"

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QTableView;
namespace db { class Connection; }
namespace widgets { class BtnEnh; }
class ModeloListaBotoes;

// The button list editor: the product-screen list (CFGTX) or the tables-screen list (CFGME)
// of the configuration in use, one row per button, edited in a grid, filled from the database
// through the list filters, and saved back whole. A new instance per opening, modal over the
// sale screen; cn is the connection of its lookups and fills. An edit made after a save is
// as unsaved as any other: Guardar writes it, loading another list or Fechar asks first. Each
// column names what it holds (its hint on the heading, its prefix before a cell's value in the
// cell's hint). UI thread only.
class FrmEditaFile : public QDialog {
    Q_OBJECT
public:
    FrmEditaFile(db::Connection* cn, QWidget* parent = nullptr);
    ~FrmEditaFile() override;

    QString sFile;
    int16_t TipoFiltro = 0;
    bool bAlterouFile = false, bGravouFile = false, bCarregouFile = false;
    ListaBotoes& Linhas() { return lista_; }

    // The commands of the ten buttons (index as on the screen) and the grid's F2 key.
    void Comando(int indice);
    void CarregarLista(int tipo);
    void GravarLista(const QString& caminho);
    void AnularLista();
    void Fechar();
    void Importar();
    void ProcurarCodigo();
    int LinhaActual() const;
    void setLinhaActual(int r);
    // A change to the list on screen: unsaved until the next save, whatever was saved before
    // (so Guardar writes it and leaving asks).
    void Alterou();

    QLabel* LblTitulo;
    QTableView* GridDados;
    std::array<widgets::BtnEnh*, 10> BtOpt{};

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ConfigurarGrelha(int tipo);
    void ActualizarBotoes(int premido);
    void refresca();
    QString vista() const;
    // The codes of the tables list that the company has no table (in a room in use) for.
    QStringList mesasForaDaEmpresa();
    bool temMesa() const; // a line of the list names a table

    db::Connection* cn_;
    ListaBotoes lista_;
    ModeloListaBotoes* modelo_;
    bool fechar_ = false;
};
