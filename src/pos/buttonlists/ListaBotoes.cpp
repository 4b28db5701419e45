/*
 * Turns list files and database queries into rows of plain texts, and those rows back into files.
 * The fills and the file read empty linhas_ first and add each row through acrescenta, which
 * numbers it; insert, delete and move call renumera afterwards. mem_ lives apart from the rows:
 * reading and saving a file add to it, and lembra consults it while the product fill builds its
 * rows. A list file must therefore be read or saved before PreencherProdutos for its print places
 * and price modes to carry over.
 */
#include "pos/buttonlists/ListaBotoes.h"

#include "base/RotinasCodigos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Val.h"
#include "pos/buttonlists/ClsListaMesa.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/buttonlists/FicheiroBotoes.h"

#include <stdexcept>

using DV2004RotinasBase::SQLTextoLiteral;

void ListaBotoes::setCelula(int r, int c, const QString& v)
{
    // The bound c < LinhaN keeps the number column out of reach, since its text must go on
    // matching the row's position. A row or column out of range is ignored without a sign to the
    // caller.
    if (r >= 1 && r <= NumLinhas() && c >= 0 && c < LinhaN) linhas_[size_t(r - 1)][size_t(c)] = v;
}

ListaBotoes::Linha ListaBotoes::novaLinha(const QString& grupo) const
{
    Linha l;
    l[Familia] = grupo;
    return l;
}

void ListaBotoes::renumera()
{
    // Rows carry their number with them when they are inserted, erased or swapped, so each change
    // of position has to end here.
    for (size_t i = 0; i < linhas_.size(); ++i) linhas_[i][LinhaN] = QString::number(i + 1);
}

void ListaBotoes::acrescenta(Linha l)
{
    // PreencherProdutos and PreencherMesas can reach this throw, and their callers then get
    // std::overflow_error rather than db::DbError, with the first 32767 rows kept. LerFicheiro and
    // NovaLinha test the limit beforehand.
    if (NumLinhas() >= Maximo) throw std::overflow_error("A lista tem mais de 32767 linhas.");
    l[LinhaN] = QString::number(NumLinhas() + 1);
    linhas_.push_back(std::move(l));
}

void ListaBotoes::CriarNovoRegisto()
{
    linhas_.clear();
    acrescenta(novaLinha(QString()));
}

platform::Resultado ListaBotoes::LerFicheiro(const QString& caminho)
{
    const auto lidas = FicheiroBotoes::LerFicheiro(caminho);
    if (!lidas || lidas->size() > size_t(Maximo)) {
        CriarNovoRegisto();
        if (!lidas) return lidas.resultado();
        return platform::Resultado::recusada(QStringLiteral("%1 tem mais de 32767 linhas.").arg(caminho));
    }
    linhas_.clear();
    for (const FicheiroBotoes::Linha& f : *lidas) {
        Linha l;
        l[Familia] = f.grupo;
        l[Grupo] = f.subGrupo;
        l[Codigo] = f.codigo;
        l[Descricao] = f.texto;
        l[Preco] = QString::number(f.modoPreco);
        l[Impress] = QString::number(f.local1);
        l[Impress2] = QString::number(f.local2);
        acrescenta(l);
        // Entries pile up over successive reads and saves, and the search takes the oldest, so a
        // later file does not override a code already remembered until LimparMemImpress is called.
        AcrescentarMemImpress(f.codigo, f.local1, f.local2, f.modoPreco);
    }
    return {};
}

platform::Resultado ListaBotoes::GravarLista(const QString& caminho)
{
    std::vector<FicheiroBotoes::Linha> saida;
    for (const Linha& l : linhas_) {
        FicheiroBotoes::Linha f;
        f.grupo = l[Familia];
        f.subGrupo = l[Grupo];
        f.codigo = l[Codigo];
        f.texto = l[Descricao];
        f.modoPreco = FicheiroBotoes::ModoDaCelula(l[Preco]);
        for (auto [celula, destino] : {std::pair{Impress, &f.local1}, std::pair{Impress2, &f.local2}}) {
            const QString t = l[size_t(celula)].trimmed();
            bool ok = true;
            // An empty cell counts as 0. "2a" fails in toInt and "70000" converts but falls
            // outside 16 bits, so both are refused with the row's number.
            const int v = t.isEmpty() ? 0 : t.toInt(&ok);
            if (!ok || v < -32768 || v > 32767)
                return platform::Resultado::recusada(QStringLiteral("Linha %1: local de impressão inválido (%2).").arg(l[LinhaN], t));
            *destino = int16_t(v);
        }
        saida.push_back(f);
    }
    if (platform::Resultado r = FicheiroBotoes::GravarFicheiro(caminho, saida); !r) return r;
    // The memory learns the settings only after the write succeeded, and from the converted
    // values, so a cell "12" in the price column is remembered as mode 1.
    for (const FicheiroBotoes::Linha& f : saida) AcrescentarMemImpress(f.codigo, f.local1, f.local2, f.modoPreco);
    return {};
}

bool ListaBotoes::NovaLinha(int r)
{
    const int n = NumLinhas();
    if (n >= Maximo) return false;
    // In a list of 3, r = 2 puts the new row at 2 and pushes the old one to 3, while r = 3 goes to
    // the branch below and becomes row 4. Either way the new row takes the group of row r.
    if (r > 0 && r < n) {
        linhas_.insert(linhas_.begin() + (r - 1), novaLinha(linhas_[size_t(r - 1)][Familia]));
        renumera();
        return true;
    }
    if (r == n) {
        acrescenta(novaLinha(n > 0 ? linhas_.back()[Familia] : QString()));
        return true;
    }
    return false;
}

bool ListaBotoes::ApagarLinha(int r)
{
    if (r <= 0 || r > NumLinhas()) return false;
    linhas_.erase(linhas_.begin() + (r - 1));
    renumera();
    return true;
}

bool ListaBotoes::MoverLinha(int r, bool baixo)
{
    const int outra = baixo ? r + 1 : r - 1;
    if (r < 1 || r > NumLinhas() || outra < 1 || outra > NumLinhas()) return false;
    std::swap(linhas_[size_t(r - 1)], linhas_[size_t(outra - 1)]);
    renumera();
    return true;
}

void ListaBotoes::AcrescentarMemImpress(const QString& codigo, int16_t i1, int16_t i2, int16_t preco)
{
    mem_.push_back({codigo.trimmed(), i1, i2, preco});
}

int ListaBotoes::ProcurarMemImpress(const QString& codigo) const
{
    const QString c = codigo.trimmed();
    for (size_t i = 0; i < mem_.size(); ++i)
        if (mem_[i].codigo.compare(c, Qt::CaseInsensitive) == 0) return int(i + 1);
    return -1;
}

void ListaBotoes::lembra(Linha& l) const
{
    // The zeros go in first so that a code without an entry still gets settings. l[Codigo] must
    // already be filled, as the search goes by it.
    l[Preco] = l[Impress] = l[Impress2] = QStringLiteral("0");
    if (const int i = ProcurarMemImpress(l[Codigo]); i > 0) {
        const MemImpress& m = mem_[size_t(i - 1)];
        l[Impress] = QString::number(m.impress1);
        l[Impress2] = QString::number(m.impress2);
        l[Preco] = QString::number(m.tipoPreco);
    }
}

namespace {
QString valorLista(const db::Recordset& rs, const QString& coluna)
{
    if (coluna.isEmpty()) throw db::DbError(0, QStringLiteral("O filtro não indica a coluna a ler."));
    return rs.Text(coluna).trimmed();
}
} // namespace

void ListaBotoes::PreencherProdutos(db::Connection& cn, ClsListaProd& filtro)
{
    linhas_.clear();
    if (filtro.TemAtalhos()) {
        for (db::Recordset rs = cn.Query(filtro.ObterSQLAtalhos()); !rs.Eof(); rs.MoveNext()) {
            Linha l;
            RotinasPosto::SeparaBarra(valorLista(rs, filtro.GetFieldAtalhos()), l[Familia], l[Grupo]);
            l[Descricao] = valorLista(rs, filtro.GetFieldBotao());
            l[Codigo] = valorLista(rs, QStringLiteral("RefProduto"));
            lembra(l);
            acrescenta(l);
        }
    }
    // The shortcut rows are already in the list at this point and stay there if the filter refuses
    // to give its product query.
    const platform::ResultadoDe<QString> sql = filtro.ObterSQLProdutos();
    if (!sql) throw db::DbError(0, sql.resultado().texto());
    for (db::Recordset rs = cn.Query(*sql); !rs.Eof(); rs.MoveNext()) {
        Linha l;
        l[Familia] = valorLista(rs, filtro.GetFieldGrupo());
        if (filtro.TemSubGrupos()) l[Grupo] = valorLista(rs, filtro.GetFieldSubGrupo());
        l[Descricao] = valorLista(rs, filtro.GetFieldBotao());
        l[Codigo] = valorLista(rs, QStringLiteral("RefProduto"));
        lembra(l);
        acrescenta(l);
    }
}

void ListaBotoes::PreencherMesas(db::Connection& cn, const ClsListaMesa& f)
{
    linhas_.clear();
    if (f.GetFieldGrupo().isEmpty() || f.GetFieldBotao().isEmpty())
        throw db::DbError(0, QStringLiteral("O filtro de mesas indica uma coluna inexistente."));
    QString sql = QStringLiteral("SELECT CodMesa, DescMesa, AbrevMesa, ObsMesa,  COALESCE(TPvpLocalizacao,0) As PvpLocal, TpvpMesa, "
                                 " CodLocalizacao, DescLocalizacao  FROM Mesa "
                                 " LEFT JOIN Localizacao ON Mesa.IdLocalizacao = Localizacao.IdLocalizacao ")
                  + QStringLiteral(" WHERE CodMesa >= ") + SQLTextoLiteral(f.MesaInf) + QStringLiteral(" AND CodMesa <= ")
                  + SQLTextoLiteral(f.MesaSup);
    // COALESCE lets a table whose ObsMesa is NULL take part in the comparison; a bare NULL would
    // make the condition unknown and drop the row whatever the bounds.
    if (f.GrpFiltra)
        sql += QStringLiteral(" AND COALESCE(ObsMesa,'') >= ") + SQLTextoLiteral(f.GrpInf) + QStringLiteral(" AND COALESCE(ObsMesa,'') <= ")
               + SQLTextoLiteral(f.GrpSup);
    if (f.LocalFiltra)
        sql += QStringLiteral(" AND COALESCE(CodLocalizacao,'') >= ") + SQLTextoLiteral(f.LocalInf)
               + QStringLiteral(" AND COALESCE(CodLocalizacao,'') <= ") + SQLTextoLiteral(f.LocalSup);
    // A NULL or blank group drops the table here. CodMesa closes the ordering so that tables equal
    // in both other keys come out in a fixed order.
    sql += QStringLiteral(" AND LENGTH(RTRIM(") + f.GetFieldGrupo() + QStringLiteral(")) > 0  ORDER BY ") + f.GetFieldGrupoOrdem()
           + QStringLiteral(", ") + f.GetFieldBotaoOrdem() + QStringLiteral(", CodMesa");
    for (db::Recordset rs = cn.Query(sql); !rs.Eof(); rs.MoveNext()) {
        Linha l;
        l[Familia] = valorLista(rs, f.GetFieldGrupo());
        // By the abbreviation: the table's name, its designation where it has none.
        l[Descricao] = f.Botao == 2 ? ClsListaMesa::NomeDaMesa(rs.Text(QStringLiteral("AbrevMesa")), rs.Text(QStringLiteral("DescMesa")))
                                    : valorLista(rs, f.GetFieldBotao());
        l[Codigo] = valorLista(rs, QStringLiteral("CodMesa"));
        int nivel = int(platform::Val(rs.Text(QStringLiteral("TpvpMesa"))));
        if (nivel == 0) nivel = int(platform::Val(rs.Text(QStringLiteral("PvpLocal"))));
        // Levels up to 4 are the price mode as they stand and higher ones skip two: 4 stays 4, 5
        // becomes 7, 6 becomes 8. A table at level 0 has already taken its location's level.
        l[Preco] = QString::number(nivel <= 4 ? nivel : nivel + 2);
        l[Impress] = l[Impress2] = QStringLiteral("0");
        acrescenta(l);
    }
}

void ListaBotoes::ProcurarProduto(db::Connection& cn, int r)
{
    if (r < 1 || r > NumLinhas()) return;
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT P.RefProduto, P.DescProduto, P.Obs1Produto, P.Obs2Produto, P.Obs3Produto, F.DescFamilia "
                                                     "FROM (Produto AS P LEFT JOIN Familia AS F On P.IdFamilia = F.IdFamilia) "
                                                     "LEFT JOIN TipoProduto AS T On P.IdTipoProduto = T.IdTipoProduto WHERE  P.RefProduto = ")
                                      + SQLTextoLiteral(celula(r, Codigo).trimmed()));
    // The query runs before any cell changes, so a database error leaves the row as it was. The
    // code and both print places are kept even when the code is not found.
    setCelula(r, Familia, rs.Eof() ? QString() : rs.Text(QStringLiteral("DescFamilia")).trimmed());
    setCelula(r, Descricao, rs.Eof() ? QString() : rs.Text(QStringLiteral("DescProduto")).trimmed());
    setCelula(r, Preco, QStringLiteral("0"));
}

void ListaBotoes::ProcurarMesa(db::Connection& cn, int r)
{
    if (r < 1 || r > NumLinhas()) return;
    const db::Recordset rs = cn.Query(QStringLiteral("SELECT CodMesa,DescMesa,AbrevMesa,ObsMesa,ImgMesa FROM MESA WHERE CodMesa = ")
                                      + SQLTextoLiteral(celula(r, Codigo).trimmed()));
    setCelula(r, Familia, rs.Eof() ? QString() : rs.Text(QStringLiteral("DescMesa")).trimmed());
    setCelula(r, Descricao, rs.Eof() ? QString() : rs.Text(QStringLiteral("AbrevMesa")).trimmed());
}
