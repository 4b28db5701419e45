/*
 * Copies database rows in two separate ways. For a single row, LoadRegisto fills campos_,
 * PreencheCampo and EliminaCampo alter it, and FazINSERT turns what is left into statement text,
 * so the calls belong in that order. For a whole document, DuplicarDocumento writes the header
 * first, because lines, discounts and load data need its new id, and returns at the first part
 * that fails. The periodic tags and the shipping means stay in the object from one document copy
 * to the next. Exceptions caught while loading or copying leave as a Resultado.
 */
#include "pos/cls2004DuplReg.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/EscritaDocumento.h"
#include "platform/Currency.h"
#include "posting/FalhaDocumento.h"

#include <functional>
#include <map>

using platform::Resultado;

namespace {

enum class DuplTipo { Numero, Texto, Fora };

// A declared column type as the copy treats it.
DuplTipo duplTipoDeclarado(QString t)
{
    t = t.toLower();
    for (const char* n : {"int", "real", "double", "numeric", "decimal", "float", "money"})
        if (t.contains(QLatin1String(n))) return DuplTipo::Numero;
    // "varchar(20)" passes by substring, while plain "text" and "char(10)" match nothing and end
    // as Fora. The kv_text test is on the start of the name, so variants with a suffix are texts
    // too.
    if (t.contains(QLatin1String("varchar")) || t.contains(QLatin1String("character varying")) || t.startsWith(QLatin1String("kv_text"))
        || t == u"citext")
        return DuplTipo::Texto;
    return DuplTipo::Fora;
}

// Keyed by the name in capitals because LoadRegisto looks columns up that way. An unknown table
// gives an empty map rather than an error.
std::map<QString, DuplTipo> duplColunas(db::Connection& cn, const QString& tabela)
{
    std::map<QString, DuplTipo> r;
    if (cn.engine() == db::Engine::SQLite) {
        for (db::Recordset c = cn.Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {tabela}); !c.Eof(); c.MoveNext())
            r[c.Text(0).toUpper()] = duplTipoDeclarado(c.Text(1));
    } else {
        // A domain's own name is preferred to its base type, as duplTipoDeclarado recognises the
        // kv_text names. The table name is compared in lower case on both sides because PostgreSQL
        // folds unquoted names.
        for (db::Recordset c = cn.Query(QStringLiteral("SELECT column_name, CASE WHEN domain_name IS NOT NULL THEN domain_name ELSE data_type END "
                                                       "FROM information_schema.columns WHERE table_schema = current_schema() "
                                                       "AND lower(table_name) = lower(?)"),
                                        {tabela});
             !c.Eof(); c.MoveNext())
            r[c.Text(0).toUpper()] = duplTipoDeclarado(c.Text(1));
    }
    return r;
}

} // namespace

Resultado cls2004DuplReg::LoadRegisto(const db::Recordset& rs, db::Connection& cn, const QString& tabela)
{
    campos_.clear();
    try {
        const std::map<QString, DuplTipo> tipos = duplColunas(cn, tabela);
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QString nome = rs.FieldName(i).toUpper();
            const QVariant v = rs.Value(i);
            DuplTipo t;
            // The declaration comes first because it also classifies a NULL, whose value may say
            // nothing about the column's kind.
            if (auto it = tipos.find(nome); it != tipos.end()) {
                t = it->second;
            } else {
                const int id = v.typeId();
                t = id == QMetaType::QString ? DuplTipo::Texto
                  : (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double || id == QMetaType::UInt
                     || id == QMetaType::ULongLong || id == QMetaType::Short)
                      ? DuplTipo::Numero
                      : DuplTipo::Fora;
            }
            if (t != DuplTipo::Fora) campos_.push_back({nome, t == DuplTipo::Numero, v, false});
        }
        return {};
    } catch (const std::exception& e) {
        campos_.clear();
        return posting::falhaSob(e, QStringLiteral("FALHA AO LER OS DADOS DO REGISTO."));
    }
}

// The pointer goes into campos_ and is good only until the next LoadRegisto. With two columns of
// one name the first is taken.
cls2004DuplReg::Campo* cls2004DuplReg::campo(const QString& nome)
{
    const QString n = nome.toUpper();
    for (Campo& c : campos_)
        if (c.nome == n) return &c;
    return nullptr;
}

Resultado cls2004DuplReg::PreencheCampo(const QString& nome, const QVariant& valor)
{
    Campo* c = campo(nome);
    if (!c) return Resultado::recusada(QStringLiteral("Campo não Existe no array."));
    // Only the value changes. numero stays, so text given to a numeric column is still converted
    // to a number in FazINSERT, and a column marked fora stays out.
    c->valor = valor;
    return {};
}

Resultado cls2004DuplReg::EliminaCampo(const QString& nome)
{
    Campo* c = campo(nome);
    if (!c) return Resultado::recusada(QStringLiteral("Campo não Existe no array."));
    c->fora = true;
    return {};
}

QString cls2004DuplReg::FazINSERT() const
{
    QStringList nomes, valores;
    for (const Campo& c : campos_) {
        if (c.fora) continue;
        nomes << c.nome;
        const QString t = db::Recordset::textOf(c.valor).trimmed();
        if (c.numero) {
            valores << DV2004RotinasBase::TextoParaMoeda(t).toString();
        } else {
            QString s = t;
            valores << DV2004RotinasBase::SQLTexto(s);
        }
    }
    return QStringLiteral("( ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(") \rVALUES (") + valores.join(QStringLiteral(", ")) + u')';
}

// ---- whole-document copy ----------------------------------------------------------------------

namespace {

using Valores = std::vector<std::pair<QString, QVariant>>;

// The current row of rs as column/value pairs, each column through muda (which may change the
// value or, answering false, leave the column out).
Valores duplLinha(const db::Recordset& rs, const std::function<bool(const QString& nome, QVariant& v)>& muda)
{
    Valores r;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        QVariant v = rs.Value(i);
        // muda works on the copy v and sees the name in capitals, while the pair keeps the name as
        // the query gave it.
        if (muda(rs.FieldName(i).toUpper(), v)) r.emplace_back(rs.FieldName(i), v);
    }
    return r;
}

// The empty set of rows a copy is added to: a row found there refuses the copy.
bool duplDestinoVazio(db::Connection& cn, const QString& tabela)
{
    return cn.Query(QStringLiteral("SELECT * FROM %1 WHERE IdDocumento = -1").arg(tabela)).isEmpty();
}

void duplInsere(db::Connection& cn, const QString& tabela, const Valores& v)
{
    if (cn.Insert(tabela, v) != 1) cn.throwLastError();
}

} // namespace

void cls2004DuplReg::ActivarPeriododico(const QString& ano, const QString& mes, const QString& trimestre, const QString& dia,
                                        const QString& v1, const QString& v2, const QString& v3, const QString& v4, const QString& v5,
                                        const QString& v6)
{
    periodico_ = true;
    // SubstituiTags reads this list by position: 0 to 3 for year, month, quarter and day, 4 to 9
    // for v1 to v6. The order must match there.
    tags_ = {ano, mes, trimestre, dia, v1, v2, v3, v4, v5, v6};
}

QString cls2004DuplReg::SubstituiTags(QString t) const
{
    if (!periodico_) return t;
    const char* letras[4] = {"a", "m", "t", "d"};
    for (int i = 0; i < 4; ++i) {
        // Both cases of the letter are replaced: with month "03", "Renda ![M]" becomes "Renda 03".
        // The tags are worked through one after the other, so a value that itself contains a later
        // tag has that replaced too.
        t.replace(QStringLiteral("![%1]").arg(QLatin1String(letras[i])), tags_[i], Qt::CaseSensitive);
        t.replace(QStringLiteral("![%1]").arg(QString::fromLatin1(letras[i]).toUpper()), tags_[i], Qt::CaseSensitive);
    }
    for (int i = 1; i <= 6; ++i) t.replace(QStringLiteral("![%1]").arg(i), tags_[i + 3], Qt::CaseSensitive);
    return t;
}

platform::ResultadoDe<int32_t> cls2004DuplReg::DuplicarDocumento(db::Connection& cn, int32_t origem, int32_t tipo, int32_t numero,
                                                                 const QString& txtNumero, bool processa, QString& refOrigem, bool manterOrigem)
{
    try {
        const db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {origem});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento não encontrado."));
        if (!duplDestinoVazio(cn, QStringLiteral("Documento"))) return Resultado::recusada(QStringLiteral("Registo de destino com dados."));
        // Through the one writer of documents: the source's header as it would be written again.
        documento::Cabecalho c = documento::cabecalhoDe(rs);
        c.IdTipoDoc = tipo;
        c.NumDocumento = numero;
        c.TxtNumDocumento = txtNumero;
        // Taken before DuplicarLinhas runs, which may empty refOrigem, so the header keeps the
        // origin text even when the lines lose it.
        c.RefIntDocumento = refOrigem;
        c.Facturado = 0;
        // expedicao_ is set before the insert, so Expedicao answers for this header even when the
        // copy fails later.
        c.MeioExpDocumento = expedicao_ = c.MeioExpDocumento.trimmed();
        // An empty note stays empty (NULL included).
        if (!rs.IsNull(QStringLiteral("ObsDoc"))) c.ObsDoc = SubstituiTags(c.ObsDoc);
        const int32_t novoId = documento::insereCabecalho(cn, c);
        if (Resultado r = DuplicarLinhas(cn, origem, novoId, processa, refOrigem, manterOrigem); !r) return r;
        if (Resultado r = DuplicarDescontos(cn, origem, novoId); !r) return r;
        if (Resultado r = CopiarCarga(cn, origem, novoId); !r) return r;
        return novoId;
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("FALHA GRAVE AO DUPLICAR DOCUMENTO."));
    }
}

Resultado cls2004DuplReg::DuplicarLinhas(db::Connection& cn, int32_t origem, int32_t novoId, bool processa, QString& refOrigem,
                                         bool manterOrigem)
{
    try {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY IdLinhaDoc"), {origem});
        if (rs.isEmpty()) return {}; // a document without lines copies with none
        if (!duplDestinoVazio(cn, QStringLiteral("LinhaDocumento")))
            return Resultado::recusada(QStringLiteral("Registo de destino(Linhas) com dados."));
        // refOrigem is the caller's own variable, so the caller sees it emptied. The return above
        // for a source without lines comes earlier and leaves it alone.
        if (!processa && !manterOrigem) refOrigem.clear();
        std::vector<documento::Linha> linhas;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            documento::Linha l = documento::linhaDe(rs);
            // Tags are replaced before the cut, so the 50 characters are counted on the final text
            // and no tag is split.
            l.DesProduto = SubstituiTags(l.DesProduto).left(50);
            l.ObsLinhaDoc = SubstituiTags(l.ObsLinhaDoc).left(50);
            l.IdDocOrigem = processa || manterOrigem ? origem : 0;
            l.IdLinOrigem = processa ? rs.Long(QStringLiteral("IdLinhaDoc")) : 0;
            l.DescDocOrigem = processa || manterOrigem ? refOrigem : QString();
            l.LinProcOrigem = processa ? 1 : 0;
            l.QtProcOrigem = processa ? l.QuantLinhaDoc : 0;
            linhas.push_back(std::move(l));
        }
        documento::insereLinhas(cn, novoId, linhas);
        return {};
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("FALHA GRAVE AO DUPLICAR LINHAS DO DOCUMENTO."));
    }
}

Resultado cls2004DuplReg::DuplicarDescontos(db::Connection& cn, int32_t origem, int32_t novoId)
{
    try {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM DocumentoDesconto WHERE IdDocumento = ?"), {origem});
        if (rs.isEmpty()) return {};
        if (!duplDestinoVazio(cn, QStringLiteral("DocumentoDesconto")))
            return Resultado::recusada(QStringLiteral("Registo de destino(Descontos) com dados."));
        // Apart from the two columns handled below, values go across unchanged, dates included;
        // the column kinds used by LoadRegisto play no part here.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            duplInsere(cn, QStringLiteral("DocumentoDesconto"), duplLinha(rs, [&](const QString& n, QVariant& x) {
                           if (n == u"IDDESCONTO") return false; // the row's own identity
                           if (n == u"IDDOCUMENTO") x = novoId;
                           return true;
                       }));
        return {};
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("FALHA GRAVE AO DUPLICAR LINHAS DE DESCONTOS."));
    }
}

Resultado cls2004DuplReg::CopiarCarga(db::Connection& cn, int32_t origem, int32_t novoId)
{
    try {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM DocumentoCarga WHERE IdDocumento = ?"), {origem});
        if (rs.isEmpty()) return {};
        // Unlike the checks before it, this one looks at the new document's own id, so load data
        // already attached to that document refuses the copy.
        if (!cn.Query(QStringLiteral("SELECT * FROM DocumentoCarga WHERE IdDocumento = ?"), {novoId}).isEmpty())
            return Resultado::recusada(QStringLiteral("Registo para carga de destino já com dados preenchidos."));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            duplInsere(cn, QStringLiteral("DocumentoCarga"), duplLinha(rs, [&](const QString& n, QVariant& x) {
                           // No column is left out here, so only IDDOCUMENTO differs between the
                           // source row and the values inserted.
                           if (n == u"IDDOCUMENTO") x = novoId;
                           return true;
                       }));
        return {};
    } catch (const std::exception& e) {
        return posting::falhaSob(e, QStringLiteral("FALHA GRAVE AO COPIAR INFORMAÇÃO DE CARGA."));
    }
}
