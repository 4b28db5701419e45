/*
 * Loads one operator's screen settings and repairs the table on the way. LoadConfEcra reads the
 * row inside a loop; a failure sends it to PrepararTabelaConf with the phase reached, and a
 * successful repair starts the load again from the top. When no repair is possible, or the
 * operator has no row, padrao supplies the values. AdoCn must be set before the load, since it is
 * used without a check.
 */
#include "accounts/ConfMovimento.h"
#include "accounts/TesourariaComum.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"

#include <cmath>
#include <limits>

void kravelo_schema_accounts_ConfMovimento(db::SchemaSet& s);

namespace {

// A setting from its column's text (null: 0), halves to even; a missing column or a value
// beyond the property fails the load.
template <typename T>
T confMovNumero(const db::Recordset& rs, const char* coluna)
{
    const QString c = QString::fromLatin1(coluna);
    if (!rs.HasField(c)) throw platform::VbError(3265, QStringLiteral("Item cannot be found in the collection."));
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(platform::Val(rs.Text(c)));
    // Checked while still a double, because converting a value outside T's range is undefined:
    // 32768 fits the int32_t settings but is refused for PreencheDesc, an int16_t.
    if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        throw platform::VbError::overflow();
    return T(v);
}

} // namespace

void ConfMovimento::padrao()
{
    DataLanc = DtValor = DtVenc = Categoria = Pendente = TipoEnt = Entidade = CCusto = Banco = Balcao = Obs = 0;
    TipoMov = NumMov = DescMov = Debito = Credito = 1;
    PreencheDesc = 0;
    GravaLancamento = TotLancamento = 0;
    User.clear();
    Msg = QStringLiteral("Sem Configuração Própria");
}

platform::Resultado ConfMovimento::LoadConfEcra()
{
    for (;;) {
        // Back to 0 on each pass, so that a table just created can still be found lacking columns
        // on the next one.
        int fase = 0;
        try {
            // A missing table is raised as an error here to reach the same handler as the other
            // failures, with phase 0, which creates it.
            if (!AdoCn->TableExists(QStringLiteral("ConfMovimento")))
                throw db::DbError(-2147217865, QStringLiteral("Table ConfMovimento does not exist."));
            // The code is compared in its stored form, with "'" as "´", so the replacement serves
            // the match and not the quoting, the value being bound. "User" needs its quotes
            // because the bare word is reserved on PostgreSQL.
            const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM ConfMovimento WHERE \"User\" = ?"),
                                                  {tesouraria::texto(users::userFact().CODIGO)});
            // Having no row is a success with defaults. An older table is not extended on this
            // path, as its columns are never looked at.
            if (rs.isEmpty()) {
                padrao();
                return {};
            }
            User = rs.Text(QStringLiteral("User")).trimmed();
            DataLanc = confMovNumero<int32_t>(rs, "DtLanc");
            TipoMov = confMovNumero<int32_t>(rs, "TpMov");
            NumMov = confMovNumero<int32_t>(rs, "NumMov");
            DescMov = confMovNumero<int32_t>(rs, "DescMov");
            DtValor = confMovNumero<int32_t>(rs, "DtValor");
            DtVenc = confMovNumero<int32_t>(rs, "DtVenc");
            Categoria = confMovNumero<int32_t>(rs, "Categoria");
            Pendente = confMovNumero<int32_t>(rs, "Pendente");
            Credito = confMovNumero<int32_t>(rs, "VCredito");
            Debito = confMovNumero<int32_t>(rs, "VDebito");
            TipoEnt = confMovNumero<int32_t>(rs, "TpEntidade");
            Entidade = confMovNumero<int32_t>(rs, "Entidade");
            CCusto = confMovNumero<int32_t>(rs, "CCusto");
            Banco = confMovNumero<int32_t>(rs, "Banco");
            Balcao = confMovNumero<int32_t>(rs, "Balcao");
            Obs = confMovNumero<int32_t>(rs, "Obs");
            PreencheDesc = confMovNumero<int16_t>(rs, "PreencheDesc");
            // From here a failure points to the two columns an older table lacks, so the handler
            // extends the table instead of creating it.
            fase = 1;
            GravaLancamento = confMovNumero<int32_t>(rs, "GravaLanc");
            TotLancamento = confMovNumero<int32_t>(rs, "TotLanc");
            Msg.clear();
            return {};
        } catch (const std::runtime_error& e) {
            // The table missing or older than the program: make it, then load again. A second
            // creation or extension of the same table fails, which ends the repetition.
            if (PrepararTabelaConf(fase)) continue;
            const auto* bd = dynamic_cast<const db::DbError*>(&e);
            const auto* vb = dynamic_cast<const platform::VbError*>(&e);
            // A failure midway leaves some settings already taken from the row; this puts them all
            // back to defaults.
            padrao();
            return platform::Resultado::falha(
                platform::Falha::Recusada, QStringLiteral("Não existe a configuração de Movimentos."),
                bd ? bd->description() : vb ? vb->description() : QString::fromLocal8Bit(e.what()));
        }
    }
}

bool ConfMovimento::PrepararTabelaConf(int fase)
{
    QStringList sql;
    if (fase == 0) {
        db::SchemaSet s;
        kravelo_schema_accounts_ConfMovimento(s);
        sql = db::renderTable(*s.find(QStringLiteral("ConfMovimento")), AdoCn->engine());
    } else {
        const QString inteiro = AdoCn->motor().TipoColuna(3);
        sql << QStringLiteral("ALTER TABLE ConfMovimento ADD GravaLanc %1 NULL").arg(inteiro)
            << QStringLiteral("ALTER TABLE ConfMovimento ADD TotLanc %1 NULL").arg(inteiro)
            << QStringLiteral("UPDATE ConfMovimento SET GravaLanc = 0, TotLanc = 0");
    }
    // A savepoint of its own: a refused creation must not spoil a transaction the caller has open.
    db::Transaccao t(*AdoCn, db::Transaccao::Partial);
    if (!t.ok()) return false;
    // Leaving before Commit undoes what already ran: if TotLanc is refused after GravaLanc was
    // added, neither stays.
    for (const QString& s : sql)
        if (AdoCn->ExecuteTolerant(s) < 0) return false;
    return t.Commit();
}
