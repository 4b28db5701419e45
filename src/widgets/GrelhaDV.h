#pragma once
#include "db/Recordset.h"
#include "widgets/FonteGrelha.h"
#include "widgets/GrelhaProcura.h"
#include "widgets/VistaGrelha.h"

#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; }

namespace widgets {

class ModeloGrelhaDV;

// A grid column: what a saved view carries, and what the list screen sets in code.
struct ColunaGrelha : ColunaVista {
    QString Descricao;   // the longer name the column tools list
    QString TextoNulo;   // shown for an empty value
    bool CaixaVisto = false; // shown as a check box (non-zero ticked)
    // Coded values shown as texts (value list): value, text.
    std::vector<std::pair<QVariant, QString>> ListaValores;
};

// What the grid hands to the report that prints a grid view: the page, its margins (twips),
// the header texts (1 centre, 3 left; 2 the 40-character print-option text), the footer texts
// (1 left, 2 centre, 3 right) and the view's five page switches.
struct ImpressaoGrelha {
    int AlturaPagina = 0, LarguraPagina = 0;
    int MargemTopo = 0, MargemFundo = 0, MargemEsquerda = 0, MargemDireita = 0;
    int DistanciaCabecalho = 0, DistanciaRodape = 0;
    std::array<QString, 3> Cabecalho;
    std::array<QString, 3> Rodape;
    std::array<bool, 5> OpcoesPagina{};
    int DefinicaoPagina = 0;
};

// The list grid of the screens. Its rows come from a source (FonteGrelha): a copy of a
// recordset (setLinhas), a query read a page at a time as rows are shown (setConsulta) or the
// caller itself (setFonteLivre, the unbound grid, whose cells are edited by the caller's
// editor). Columns are defined in code (each shows one field) with the settings a saved view
// restores (VistaGrelha). Sort keys and group keys (Definicoes) take effect on Aplica(): a
// query is read again in the new order; groups show a header row (prefix, value, row count,
// each column's aggregate) that a click or Space opens and closes. Vista()/LayoutTexto() give
// the grid's state as the operator left it (dragged widths and positions included).
// The model's horizontal header answers the roles the filter dialog reads and writes.
// Read failures of the source show nothing: UltimoErro() tells them. UI thread only.
class GrelhaDV : public QTableView, public GrelhaProcura {
    Q_OBJECT
public:
    enum Papel { PapelFiltroColuna = Qt::UserRole + 101, PapelOrigemSQL = Qt::UserRole + 102,
                 PapelListaValores = Qt::UserRole + 103, PapelValor = Qt::UserRole + 104 };

    explicit GrelhaDV(QWidget* parent = nullptr);
    ~GrelhaDV() override;

    void setLinhas(const db::Recordset& linhas);
    // Binds the grid to a query (see FonteSQL); campoChave breaks ties between pages.
    void setConsulta(db::Connection* cn, const QString& sql, const QString& campoChave = {});
    // The unbound grid: takes the caller's source. Gives back the one shown before, which the
    // grid no longer reads (the caller may free it elsewhere).
    std::unique_ptr<FonteGrelha> setFonte(std::unique_ptr<FonteGrelha> fonte);
    FonteGrelha* Fonte() const { return fonte_.get(); }
    // Rows joined at the end of an in-memory source (rows read by pages): announced to the
    // view as rows inserted, or, under sort keys, groups or a totals row, the order, groups
    // and totals made again over every row. Nothing for another source.
    void AcrescentaLinhas(std::vector<std::vector<QVariant>> linhas);
    // The rows of setLinhas (an empty recordset for the other sources).
    const db::Recordset& Linhas() const;
    // Rows shown, group header rows included.
    int LinhasCount() const;
    // Data rows of the source.
    int LinhasDados() const;
    // Reads the rows again, keeping the order, groups and current row.
    void Refresca();
    // A column title's click in the lists: a grouping column turns its group round; any other
    // becomes the only sort key, descending after ascending, ascending otherwise.
    void OrdenaPorColuna(int indice);
    // The source's last read failure (empty when none).
    QString UltimoErro() const { return fonte_ ? fonte_->Erro() : QString(); }

    void LimpaColunas();
    // Appends a column (its Indice is its place from 1) showing the field; the key is the field.
    ColunaGrelha& AdicionaColuna(const QString& campo);
    ColunaGrelha* Coluna(const QString& chave);
    std::vector<ColunaGrelha>& Colunas() { return colunas_; }
    const std::vector<ColunaGrelha>& Colunas() const { return colunas_; }
    // Grid-level settings and keys (its Colunas are not used: see Colunas()).
    VistaGrelha& Definicoes() { return defs_; }
    const VistaGrelha& Definicoes() const { return defs_; }
    ImpressaoGrelha& Impressao() { return impressao_; }

    // Shows what the columns and settings now say.
    void Aplica();
    VistaGrelha Vista() const;
    QString LayoutTexto() const { return Vista().Texto(); }
    // Applies a view: each stored column onto the grid's column of the same key (origemSQL:
    // its SQL source too), then the grid's settings and keys. Stored columns the grid does not
    // have are named in avisos.
    void AplicaVista(const VistaGrelha& v, bool origemSQL = false, QStringList* avisos = nullptr);
    // Takes a layout text as the grid's state (columns by key); false when nothing reads.
    bool CarregaLayout(const QString& texto, QStringList* avisos = nullptr);
    platform::Resultado GravaLayoutFicheiro(const QString& caminho) const;
    bool CarregaLayoutFicheiro(const QString& caminho, QStringList* avisos = nullptr);

    // Row moves over the shown rows.
    void MovePrimeira();
    void MoveAnterior();
    void MoveSeguinte();
    // The newest row in view and current.
    void MoveUltima();
    // A cell as shown, by row (0 top) and column key.
    QString TextoCelula(int linha, const QString& chave) const;
    // A cell's value, by shown row and column key; invalid on a group row.
    QVariant ValorCelula(int linha, const QString& chave) const;
    // The source row of a shown row; -1 on a group row.
    int LinhaDados(int linha) const;
    bool LinhaGrupo(int linha) const { return LinhaDados(linha) < 0 && linha >= 0 && linha < LinhasCount() && !LinhaTotal(linha); }
    // The totals row (LinhaTotais 2 with an aggregate on some column): the last row shown.
    bool LinhaTotal(int linha) const { return !totais_.empty() && linha == LinhasCount() - 1; }
    // The keys of the visible columns, left to right.
    QStringList ColunasVisiveis() const;

    // Groups: all open or all closed; one by its shown row.
    void AbreGrupos();
    void FechaGrupos();
    void AlternaGrupo(int linha);
    int GruposCount() const { return int(grupos_.size()); }
    // Aggregate of a column in the group of a header row, or on the totals row (invalid when none).
    QVariant AgregadoGrupo(int linha, const QString& chave) const;

    // GrelhaProcura: columns by index from 1, rows by shown row.
    int ColunasCount() const override { return int(colunas_.size()); }
    int ColunaNaPosicao(int posicao) const override;
    bool ColunaVisivel(int indice) const override;
    QString ColunaCaption(int indice) const override;
    int ValorListaCount(int indice) const override;
    QString ValorListaTexto(int indice, int item) const override;
    QVariant ValorListaValor(int indice, int item) const override;
    int Col() const override { return currentIndex().column() + 1; }
    int Row() const override { return currentIndex().row(); }
    void Find(int coluna, int condicao, const QVariant& valor1, const QVariant& valor2, int linhaInicio, int direccao) override;

    // The unbound grid's cell editor: the editing of a cell is handed to the caller (signal
    // EdicaoCelula with the cell's rectangle); TerminaEdicao writes the value back.
    bool EdicaoExterna = false;
    void IniciaEdicao(int linha, int coluna);
    void TerminaEdicao(const QVariant& valor, bool gravar = true);
    // The column (from 1) whose external edit is open; 0 when none.
    int ColunaEmEdicao() const { return edicaoLinha_ >= 0 ? edicaoColuna_ : 0; }
    // Takes the open external edit as its Enter would (the column given); false when the
    // value is refused and the editor stays open. Unset: the edit is left as it is.
    std::function<bool(int coluna)> AceitaEdicao;
    // The open edit, the external one or the toolkit's own editor, taken before the screen
    // reads its cells; false when the value is refused.
    bool ConfirmaEdicao();

    // A header click sorts on that column (again: the other way).
    bool OrdenaNoCabecalho = false;
    // Rows tall enough for fingers and kinetic scrolling; on by default on a touch screen.
    bool EcraTactil() const { return tactil_; }
    void setEcraTactil(bool v);

    quint32 CorLinhaImpar = 0x00BFFFFFu; // RGB 255, 255, 191
    quint32 CorLinhaPar = 0x00C1D7B0u;   // RGB 176, 215, 193
    quint32 CorGrupo = 0x00E0E0E0u;
    // A style of its own for some rows: given the row (the recordset on it), true with the
    // background and text colours (0x00BBGGRR); false keeps the alternating colours.
    std::function<bool(const db::Recordset& linha, quint32& fundo, quint32& texto)> EstiloLinha;

    static constexpr int AlturaTactil = 44; // pixels

signals:
    void CabecalhoColunaClick(int indice);
    void CabecalhoGrupoClick(int linha);
    void AgrupamentoMudou();
    void Tecla(int tecla, Qt::KeyboardModifiers mods);
    void Clique(int linha, int coluna);
    void DuploClique(int linha, int coluna);
    void LinhaMudou(int linha, int anterior);
    void EdicaoCelula(int indice, QRect rectangulo, bool mostrar);

public:
    // The frozen columns' view over the left of the grid (ColunasFixas, counted by position,
    // hidden ones included); nullptr while none are frozen.
    QTableView* ColunasFixasVista() const { return fixa_ && fixa_->isVisible() ? fixa_ : nullptr; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;

private:
    friend class ModeloGrelhaDV;
    struct Grupo {
        int nivel = 0;
        int inicio = 0, contagem = 0;
        QVariant valor;
        std::vector<QVariant> agregados; // one a column (invalid where none)
        bool aberto = true;
    };
    void ordena();
    void constroiEntradas();
    QString textoValor(const ColunaGrelha& c, const QVariant& v, bool grupo, bool decimal = false) const;
    QString textoGrupo(const Grupo& g) const;
    const db::Recordset* linhaFonte(int linha) const;

    std::unique_ptr<FonteGrelha> fonte_;
    std::vector<ColunaGrelha> colunas_;
    VistaGrelha defs_;
    ImpressaoGrelha impressao_;
    std::vector<Grupo> grupos_;
    std::vector<int> entradas_; // >= 0 a source row; < 0 -(group + 1)
    std::vector<QVariant> totais_; // one a column; empty without a totals row
    int totalContagem_ = 0;
    QString chavesAplicadas_;
    bool tactil_ = false;
    int edicaoLinha_ = -1, edicaoColuna_ = -1;
    void actualizaFixas();
    ModeloGrelhaDV* modelo_;
    QTableView* fixa_ = nullptr;
};

// Every open cell edit of the screen's grids taken, as a save key must before it reads the
// cells (a touch key takes no focus, so the editor never hears it leave). False when a value
// is refused: the save stops there.
bool ConfirmaEdicoes(QWidget* ecra);

} // namespace widgets
