#pragma once
#include "platform/Resultado.h"
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class ClsListaMesa;
class ClsListaProd;
namespace db { class Connection; }

// The rows of the button list editor: one row per line of a product-screen or tables-screen
// list file, eight texts each (group, sub-group, code, button text, price mode, print place 1,
// print place 2, line number), with the line commands, the print-setting memory that carries
// print places and price modes by product code, the read and write of the list files, and the
// fills from the database through the list filters. Rows and lines are numbered from 1; the
// line number column always equals the row's position. At most 32,767 rows.
// The fills read only; database errors reach the caller as db::DbError (a fill that fails
// keeps the rows built before the failure). UI thread only.
class ListaBotoes {
public:
    enum Coluna { Familia = 0, Grupo, Codigo, Descricao, Preco, Impress, Impress2, LinhaN, NColunas };
    using Linha = std::array<QString, NColunas>;
    static constexpr int Maximo = 32767;

    int NumLinhas() const { return int(linhas_.size()); }
    const Linha& linha(int r) const { return linhas_[size_t(r - 1)]; }
    QString celula(int r, int c) const { return r >= 1 && r <= NumLinhas() ? linhas_[size_t(r - 1)][size_t(c)] : QString(); }
    void setCelula(int r, int c, const QString& v);
    void Limpar() { linhas_.clear(); }

    // A list file into the rows (each line also into the memory). When it cannot be read (the
    // system's failure), is damaged or has more than 32,767 lines (refused), a new list of one
    // empty line numbered 1 stands in its place.
    platform::Resultado LerFicheiro(const QString& caminho);
    // The rows into the file in the list layout, whole (the old file stays until the new one is
    // complete); each line also into the memory. A print-place cell that is not a whole number
    // is refused before anything is written; a write that fails, the system's failure.
    platform::Resultado GravarLista(const QString& caminho);
    void CriarNovoRegisto();

    // Line commands on line r (0: none). NovaLinha: a new line at r (r below the count) or
    // after the last (r the last line or an empty list); false when nothing changed.
    bool NovaLinha(int r);
    bool ApagarLinha(int r);
    bool MoverLinha(int r, bool baixo);

    // Print-setting memory.
    struct MemImpress {
        QString codigo;
        int16_t impress1 = 0, impress2 = 0, tipoPreco = 0;
    };
    void LimparMemImpress() { mem_.clear(); }
    void AcrescentarMemImpress(const QString& codigo, int16_t i1, int16_t i2, int16_t preco);
    // 1-based index of the first (oldest) entry of the code (trimmed, any case); -1 when none.
    int ProcurarMemImpress(const QString& codigo) const;
    int NumMemImpress() const { return int(mem_.size()); }

    // Fills from the database: every row replaced by one per product (shortcuts first) or table
    // the filter selects, in its order.
    void PreencherProdutos(db::Connection& cn, ClsListaProd& filtro);
    void PreencherMesas(db::Connection& cn, const ClsListaMesa& filtro);
    // F2 on row r: the product's family and description, price mode 0; the table's
    // description and short name. A code not found empties them.
    void ProcurarProduto(db::Connection& cn, int r);
    void ProcurarMesa(db::Connection& cn, int r);

private:
    Linha novaLinha(const QString& grupo) const;
    void renumera();
    void acrescenta(Linha l);
    void lembra(Linha& l) const;
    std::vector<Linha> linhas_;
    std::vector<MemImpress> mem_;
};
