#pragma once
#include "db/Recordset.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

namespace db { class Connection; }

namespace widgets {

// A key of the rows' order: the field and the direction (1 ascending, -1 descending).
struct ChaveOrdem {
    QString campo;
    int sentido = 1;
};

// An aggregate asked of each group: the field and the column dialog's function code
// (1 count of rows, 2 sum, 3 average, 4 minimum, 5 maximum, 7 count of distinct values).
struct AgregadoPedido {
    QString campo;
    int funcao = 0;
};

// One group as read: the value of its own key, its row count and one value an aggregate asked.
struct GrupoLido {
    QVariant valor;
    int contagem = 0;
    std::vector<QVariant> agregados;
};

// The rows under a grid, in the grid's order. Linha(i) gives a recordset positioned on row i
// (0-based, in the current order), or nullptr when the row cannot be had; the pointer holds
// until the next call. Ordena takes the group keys first, then the sort keys; Grupos(n) reads
// the groups of the first n keys of that order, in that order, each one's rows following the
// previous one's. Failures answer false with Erro(). UI thread only.
class FonteGrelha {
public:
    virtual ~FonteGrelha() = default;
    virtual int Contagem() = 0;
    virtual const db::Recordset* Linha(int i) = 0;
    virtual bool Ordena(const std::vector<ChaveOrdem>& chaves) = 0;
    virtual bool Grupos(int niveis, const std::vector<AgregadoPedido>& agregados, std::vector<GrupoLido>& out) = 0;
    // The aggregates over every row (the totals row); false where not offered.
    virtual bool Totais(const std::vector<AgregadoPedido>& agregados, GrupoLido& out) { return false; }
    // Writes a value back to row i (the unbound grid); false where rows are read only.
    virtual bool Escreve(int i, const QString& campo, const QVariant& valor) { return false; }
    // Reads the rows again (the same query, the same order).
    virtual void Refresca() {}
    const QString& Erro() const { return erro_; }

protected:
    QString erro_;
};

// Rows held in memory (a copy of a recordset), ordered by an index.
class FonteRecordset : public FonteGrelha {
public:
    explicit FonteRecordset(db::Recordset rs);
    int Contagem() override { return int(ordem_.size()); }
    const db::Recordset* Linha(int i) override;
    bool Ordena(const std::vector<ChaveOrdem>& chaves) override;
    bool Grupos(int niveis, const std::vector<AgregadoPedido>& agregados, std::vector<GrupoLido>& out) override;
    bool Totais(const std::vector<AgregadoPedido>& agregados, GrupoLido& out) override;
    const db::Recordset& Linhas() const { return rs_; }
    // Rows that arrived after the first ones, added at the end of the order without copying
    // the others (the grid orders them again: GrelhaDV::AcrescentaLinhas).
    void Acrescenta(std::vector<std::vector<QVariant>> linhas);

private:
    db::Recordset rs_;
    std::vector<int> ordem_;
    std::vector<ChaveOrdem> chaves_;
};

// The rows of a query on a connection, read a page at a time as they are shown: the count
// first, then pages of the query wrapped as "SELECT * FROM (query) ... ORDER BY ... LIMIT ...".
// A new order or grouping reads again from the database (ORDER BY, GROUP BY), so the query
// must be a plain SELECT without ORDER BY of its own when it is sorted here. campoChave, when
// given, names a field unique in the rows that breaks ties so pages never overlap (without
// one every column breaks them), and orders the pages of a query that has no ORDER BY of its
// own while no key is set. At most a few dozen pages are kept. Not owner of the connection.
class FonteSQL : public FonteGrelha {
public:
    FonteSQL(db::Connection* cn, QString sql, QString campoChave = {});
    int Contagem() override;
    const db::Recordset* Linha(int i) override;
    bool Ordena(const std::vector<ChaveOrdem>& chaves) override;
    bool Grupos(int niveis, const std::vector<AgregadoPedido>& agregados, std::vector<GrupoLido>& out) override;
    bool Totais(const std::vector<AgregadoPedido>& agregados, GrupoLido& out) override;
    void Refresca() override;
    const QString& Sql() const { return sql_; }
    // Values of the query's "?" placeholders, bound to every statement read from it.
    void setParametros(QVariantList params) { params_ = std::move(params); }
    // The query's fields, in order (read once); empty when the query fails.
    const QStringList& Campos();
    static constexpr int TamanhoPagina = 200;
    static constexpr int PaginasGuardadas = 40;

private:
    QString ordemSql(bool desempate) const;
    db::Connection* cn_;
    QString sql_, chave_;
    QVariantList params_;
    std::vector<ChaveOrdem> chaves_;
    int contagem_ = -1;
    int colunas_ = 0;
    QStringList campos_;
    bool camposLidos_ = false;
    std::map<int, db::Recordset> paginas_;
    db::Recordset* ultima_ = nullptr;
};

// The unbound grid: the caller gives the row count, each value (row, field) and takes each
// value written back.
class FonteLivre : public FonteGrelha {
public:
    std::function<int()> contagem;
    std::function<QVariant(int linha, const QString& campo)> le;
    std::function<bool(int linha, const QString& campo, const QVariant& valor)> escreve;
    QStringList campos; // the fields a row has
    int Contagem() override { return contagem ? contagem() : 0; }
    const db::Recordset* Linha(int i) override;
    bool Ordena(const std::vector<ChaveOrdem>& chaves) override { return chaves.empty(); }
    bool Grupos(int, const std::vector<AgregadoPedido>&, std::vector<GrupoLido>&) override { return false; }
    bool Escreve(int i, const QString& campo, const QVariant& valor) override { return escreve && escreve(i, campo, valor); }

private:
    db::Recordset linha_;
};

// Values compared as the grid orders them: empty first, numbers as numbers, texts in
// Portuguese order without case.
int ComparaValores(const QVariant& a, const QVariant& b);

} // namespace widgets
