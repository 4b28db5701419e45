#pragma once
#include "db/Recordset.h"
#include "widgets/VistaGrelha.h"

#include <QTableView>
#include <functional>
#include <vector>

namespace widgets {

class ModeloGrelhaDV;

// A grid column: what a saved view carries, and what the list screen sets in code.
struct ColunaGrelha : ColunaVista {
    QString Descricao;   // the longer name the column tools list
    QString TextoNulo;   // shown for an empty value
    bool CaixaVisto = false; // shown as a check box (non-zero ticked)
};

// The list grid of the screens: the rows of a query (a copy of a Recordset), shown through
// columns the screen defines in code (each shows one field), with the settings a saved view
// restores (VistaGrelha: captions, visibility, widths, positions, formats, alignments, sort
// keys, fonts, colours). Vista()/LayoutTexto() give the grid's state as the operator left it
// (dragged widths and positions included), the text the grid views store.
// The model's horizontal header answers the roles the filter dialog reads and writes.
// Odd rows are light yellow, even rows light green. UI thread only.
class GrelhaDV : public QTableView {
    Q_OBJECT
public:
    enum Papel { PapelFiltroColuna = Qt::UserRole + 101, PapelOrigemSQL = Qt::UserRole + 102,
                 PapelListaValores = Qt::UserRole + 103 };

    explicit GrelhaDV(QWidget* parent = nullptr);
    ~GrelhaDV() override;

    void setLinhas(const db::Recordset& linhas);
    const db::Recordset& Linhas() const;
    int LinhasCount() const;

    void LimpaColunas();
    // Appends a column (its Indice is its place from 1) showing the field; the key is the field.
    ColunaGrelha& AdicionaColuna(const QString& campo);
    ColunaGrelha* Coluna(const QString& chave);
    std::vector<ColunaGrelha>& Colunas() { return colunas_; }
    const std::vector<ColunaGrelha>& Colunas() const { return colunas_; }
    // Grid-level settings and keys (its Colunas are not used: see Colunas()).
    VistaGrelha& Definicoes() { return defs_; }

    // Shows what the columns and settings now say.
    void Aplica();
    VistaGrelha Vista() const;
    QString LayoutTexto() const { return Vista().Texto(); }
    // The newest row in view and current.
    void MoveUltima();
    // A cell as shown, by row (0 top) and column key.
    QString TextoCelula(int linha, const QString& chave) const;
    // The keys of the visible columns, left to right.
    QStringList ColunasVisiveis() const;

    quint32 CorLinhaImpar = 0x00BFFFFFu; // RGB 255, 255, 191
    quint32 CorLinhaPar = 0x00C1D7B0u;   // RGB 176, 215, 193
    // A style of its own for some rows: given the row (the recordset on it), true with the
    // background and text colours (0x00BBGGRR); false keeps the alternating colours.
    std::function<bool(const db::Recordset& linha, quint32& fundo, quint32& texto)> EstiloLinha;

private:
    friend class ModeloGrelhaDV;
    void ordena();

    db::Recordset linhas_;
    std::vector<ColunaGrelha> colunas_;
    VistaGrelha defs_;
    std::vector<int> ordem_;
    ModeloGrelhaDV* modelo_;
};

} // namespace widgets
