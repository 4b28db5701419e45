#include "pos/cls2004DuplReg.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Currency.h"

#include <map>

namespace {

enum class DuplTipo { Numero, Texto, Fora };

// A declared column type as the copy treats it.
DuplTipo duplTipoDeclarado(QString t)
{
    t = t.toLower();
    for (const char* n : {"int", "real", "double", "numeric", "decimal", "float", "money"})
        if (t.contains(QLatin1String(n))) return DuplTipo::Numero;
    if (t.contains(QLatin1String("varchar")) || t.contains(QLatin1String("character varying")) || t.startsWith(QLatin1String("kv_text"))
        || t == u"citext")
        return DuplTipo::Texto;
    return DuplTipo::Fora;
}

std::map<QString, DuplTipo> duplColunas(db::Connection& cn, const QString& tabela)
{
    std::map<QString, DuplTipo> r;
    if (cn.engine() == db::Engine::SQLite) {
        for (db::Recordset c = cn.Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {tabela}); !c.Eof(); c.MoveNext())
            r[c.Text(0).toUpper()] = duplTipoDeclarado(c.Text(1));
    } else {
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

bool cls2004DuplReg::LoadRegisto(const db::Recordset& rs, db::Connection& cn, const QString& tabela)
{
    campos_.clear();
    try {
        const std::map<QString, DuplTipo> tipos = duplColunas(cn, tabela);
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QString nome = rs.FieldName(i).toUpper();
            const QVariant v = rs.Value(i);
            DuplTipo t;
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
        MsgErro.clear();
        return true;
    } catch (const std::exception& e) {
        campos_.clear();
        MsgErro = QStringLiteral("FALHA AO LER OS DADOS DO REGISTO.\r(") + QString::fromLocal8Bit(e.what()) + u')';
        return false;
    }
}

cls2004DuplReg::Campo* cls2004DuplReg::campo(const QString& nome)
{
    const QString n = nome.toUpper();
    for (Campo& c : campos_)
        if (c.nome == n) return &c;
    return nullptr;
}

bool cls2004DuplReg::PreencheCampo(const QString& nome, const QVariant& valor)
{
    Campo* c = campo(nome);
    if (!c) {
        MsgErro = QStringLiteral("Campo não Existe no array.");
        return false;
    }
    c->valor = valor;
    MsgErro.clear();
    return true;
}

bool cls2004DuplReg::EliminaCampo(const QString& nome)
{
    Campo* c = campo(nome);
    if (!c) {
        MsgErro = QStringLiteral("Campo não Existe no array.");
        return false;
    }
    c->fora = true;
    return true;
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
