/*
 * Loads a row of TipoPagamento into the public properties of clsTipoMov, fills a treasury entry
 * screen from them and takes the next movement number of a type. The full loads share carrega,
 * which runs one step per property: LoadConfig and LoadConfigUm absorb a step that cannot be read,
 * CarregaTipoMovimento lets it throw. The Preencher methods work from the loaded properties and
 * the controls that are set, so a load comes first. GetNumSequencial goes straight to the database
 * row and neither uses nor refreshes the properties. AdoCn has to be set before any query.
 */
#include "accounts/clsTipoMov.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

using platform::Falha;
using platform::Resultado;

namespace {

// A column as its text, null as empty; a missing column fails like the recordset would.
QString tipoMovTexto(const db::Recordset& rs, const char* coluna)
{
    const int i = rs.FieldIndex(QString::fromLatin1(coluna));
    if (i < 0)
        throw platform::VbError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return rs.Text(i);
}

// A whole number of the property's width from the column's text, halves to even.
template <typename T>
T tipoMovNumero(const db::Recordset& rs, const char* coluna)
{
    // 2.5 gives 2 and 3.5 gives 4. The range is checked before the cast because converting a
    // double that does not fit the integer type is undefined: 40000 for an int16_t property throws
    // overflow instead.
    const double v = std::nearbyint(platform::Val(tipoMovTexto(rs, coluna)));
    if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        throw platform::VbError::overflow();
    return T(v);
}

} // namespace

// With tudo false, descIntegracao_, mapaMov_ and printMov_ survive the clearing; the control
// pointers and AdoCn are kept in both cases.
void clsTipoMov::limpa(bool tudo)
{
    CODIGO.clear();
    Designacao.clear();
    DescLanc.clear();
    CodigoInt.clear();
    DiarioInt.clear();
    ContaInt.clear();
    ContaIVA.clear();
    ContaCusto.clear();
    ContaPartida.clear();
    ModoPagamento = FazNumSeq = NDiasValorMov = NDiasVencMov = PendContasMov = TransfContasMov = DepositoMov = 0;
    UltNum = CatDefault = CCDefault = 0;
    Numerario = LetraMov = 0;
    Integra = IvaInc = false;
    TxIva = Currency();
    if (tudo) {
        descIntegracao_.clear();
        mapaMov_ = 0;
        printMov_ = 0;
    }
    lastIdTipoPag_ = -1;
}

// Loads the current row. absorveFalhas: a step that cannot be read leaves its property and
// the next step runs (LoadConfig); otherwise the failure goes to the caller.
void clsTipoMov::carrega(const db::Recordset& rs, bool absorveFalhas)
{
    // Only VbError is absorbed, which covers a missing column and a number out of range; any other
    // exception leaves carrega even when absorveFalhas is true.
    auto passo = [absorveFalhas](const std::function<void()>& f) {
        if (!absorveFalhas) return f();
        try {
            f();
        } catch (const platform::VbError&) {
        }
    };
    // Fifteen significant digits: a code of 16 digits or more comes out in exponent form.
    passo([&] { CODIGO = QString::number(platform::Val(tipoMovTexto(rs, "CodTipoPagamento")), 'g', 15); });
    passo([&] { Designacao = tipoMovTexto(rs, "DescTipoPagamento"); });
    passo([&] { ModoPagamento = tipoMovNumero<int16_t>(rs, "ModoPagamento"); });
    passo([&] { FazNumSeq = tipoMovNumero<int16_t>(rs, "FazNumSeq"); });
    passo([&] { NDiasValorMov = tipoMovNumero<int16_t>(rs, "NdiasValormov"); });
    passo([&] { NDiasVencMov = tipoMovNumero<int16_t>(rs, "NdiasVencmov"); });
    passo([&] { UltNum = tipoMovNumero<int32_t>(rs, "NumUltMov"); });
    passo([&] { PendContasMov = tipoMovNumero<int16_t>(rs, "PendContasMov"); });
    passo([&] { TransfContasMov = tipoMovNumero<int16_t>(rs, "TransfContasmov"); });
    passo([&] { DepositoMov = tipoMovNumero<int16_t>(rs, "DepositoMov"); });
    passo([&] { CatDefault = tipoMovNumero<int32_t>(rs, "CatDefaultMov"); });
    passo([&] { CCDefault = tipoMovNumero<int32_t>(rs, "CCustoDefaultMov"); });
    passo([&] {
        DescLanc = tipoMovTexto(rs, "DesignIniTipoPagamento").trimmed();
        if (DescLanc.isEmpty()) DescLanc = tipoMovTexto(rs, "DescTipoPagamento").trimmed();
    });
    passo([&] { Numerario = tipoMovNumero<int16_t>(rs, "NumerarioMov"); });
    // Only 1 counts as true here and for IvaInc; a stored -1 reads as false.
    passo([&] { Integra = platform::Val(tipoMovTexto(rs, "IntegraPag")) == 1; });
    passo([&] { IvaInc = platform::Val(tipoMovTexto(rs, "IVAIncPag")) == 1; });
    passo([&] { CodigoInt = tipoMovTexto(rs, "CodIntPag").trimmed(); });
    passo([&] { ContaInt = tipoMovTexto(rs, "IntContaTipoPagamento").trimmed(); });
    passo([&] { ContaIVA = tipoMovTexto(rs, "IntIVATipoPagamento").trimmed(); });
    passo([&] { DiarioInt = tipoMovTexto(rs, "DiarioIntPag").trimmed(); });
    passo([&] { TxIva = DV2004RotinasBase::TextoParaMoeda(tipoMovTexto(rs, "TxIVAPag")); });
    passo([&] { ContaCusto = tipoMovTexto(rs, "DescMov1").trimmed(); });
    passo([&] { ContaPartida = tipoMovTexto(rs, "DescMov2").trimmed(); });
    // A strict load skips this column, so DescIntegracao keeps what an earlier load left.
    if (absorveFalhas) passo([&] { descIntegracao_ = tipoMovTexto(rs, "DescIntPag").trimmed(); });
    // Reset outside the step, so an unreadable LetraTipoPagamento gives 0 and not the previous
    // type's mark. The step has to stay after the one that reads PendContasMov, or the column's
    // value would overwrite the 1 set for a bill.
    LetraMov = 0;
    passo([&] {
        if (platform::Val(tipoMovTexto(rs, "LetraTipoPagamento")) == 1) {
            LetraMov = 1;
            PendContasMov = 1; // a bill is always posted pending
        }
    });
    passo([&] { printMov_ = tipoMovNumero<int16_t>(rs, "PrintTipoPagamento"); });
    passo([&] { mapaMov_ = tipoMovNumero<int32_t>(rs, "MapaTipoPagamento"); });
}

void clsTipoMov::OpenConfig()
{
    // Stays false if the query throws, so LoadConfig then finds nothing instead of searching rows
    // of an earlier read.
    aberta_ = false;
    tabela_ = AdoCn->Query(QStringLiteral("SELECT * FROM TipoPagamento"));
    aberta_ = true;
    lastIdTipoPag_ = -1;
}

bool clsTipoMov::LoadConfig(int32_t id)
{
    bool achou = false;
    if (aberta_) {
        // The break leaves the cursor on the matching row, which is the row carrega reads.
        for (tabela_.MoveFirst(); !tabela_.Eof(); tabela_.MoveNext()) {
            if (tabela_.Long(QStringLiteral("IdTipoPagamento")) == id) {
                achou = true;
                break;
            }
        }
    }
    if (!achou) {
        limpa(true);
        return false;
    }
    carrega(tabela_, true);
    lastIdTipoPag_ = id;
    return true;
}

bool clsTipoMov::LoadConfigUm(int32_t id)
{
    // The rows OpenConfig read are given up here: LoadConfig finds no type after this until
    // OpenConfig runs again.
    aberta_ = false;
    const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM TipoPagamento WHERE IdTipoPagamento = ?"), {id});
    if (rs.isEmpty()) {
        limpa(true);
        return false;
    }
    carrega(rs, true);
    lastIdTipoPag_ = id;
    return true;
}

// SQL and parameters are built in this one place so that a read sent ahead and the one
// LoadNumerario makes are the same statement.
db::Connection::Instrucao clsTipoMov::LeituraNumerario(const db::Connection& cn, int32_t id)
{
    // Every sale asks it of each payment: one column of a fixed type, kept prepared on PostgreSQL.
    return {QStringLiteral("SELECT ") + cn.motor().ColunaFixa(u"NumerarioMov", 4, u"NumerarioMov")
                + QStringLiteral(" FROM TipoPagamento WHERE IdTipoPagamento = ?"),
            {id}, nullptr, true};
}

bool clsTipoMov::LoadNumerario(int32_t id)
{
    const db::Connection::Instrucao leitura = LeituraNumerario(*AdoCn, id);
    const db::Recordset rs = AdoCn->QueryFixa(leitura.sql, leitura.params);
    if (rs.isEmpty()) {
        Numerario = 0;
        return false;
    }
    // The row exists, so the answer is true even when its value does not fit; Numerario then keeps
    // its earlier value.
    try {
        Numerario = tipoMovNumero<int16_t>(rs, "NumerarioMov");
    } catch (const platform::VbError&) {
    }
    return true;
}

Resultado clsTipoMov::CarregaTipoMovimento(int32_t id)
{
    const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT * FROM TipoPagamento WHERE IdTipoPagamento = ?"), {id});
    if (rs.isEmpty()) {
        limpa(false);
        return Resultado::recusada(QStringLiteral("Tipo de pagamento não encontrado"));
    }
    // A throw here leaves the properties read so far changed and LastIdTipoPag still at the
    // earlier type, since the id is recorded only after the whole row is read.
    carrega(rs, false);
    lastIdTipoPag_ = id;
    return {};
}

void clsTipoMov::PreencherOutros()
{
    if (obCategoria) obCategoria->setFieldValor(CatDefault);
    if (obCCusto) obCCusto->setFieldValor(CCDefault);
    // The sign is dropped so that a flag held as -1 sets the check box to 1.
    if (obPendente) obPendente->setValue(std::abs(int(PendContasMov)));
    if (obLetra) obLetra->setValue(std::abs(int(LetraMov)));
}

void clsTipoMov::PreencherDatas()
{
    // The due date is written first because the value date is counted from it, read back from its
    // control. With 30 and 2 days, a reference of 10 March gives 9 April due and 11 April as value
    // date. When no due days are set, the date already in obDtVenc is the base.
    if (NDiasVencMov > 0 && obDtVenc && obDtRef) {
        const QDate ref = obDtRef->Value().toDate();
        if (ref.isValid()) obDtVenc->setValue(ref.addDays(NDiasVencMov));
    }
    if (obDtValor && obDtVenc) {
        const QDate venc = obDtVenc->Value().toDate();
        if (venc.isValid()) obDtValor->setValue(venc.addDays(NDiasValorMov));
    }
}

void clsTipoMov::PreencherDescricao()
{
    // A control that is not set, or has no text, adds nothing, not even its space. Bank and branch
    // are joined without a gap: "Cheque", "123", "BX" and "01" give "Cheque 123 BX01 ", with a
    // space at the end.
    auto parte = [](ControloMovimento* c, const QString& fim) {
        if (!c) return QString();
        const QVariant t = c->Text();
        return t.isValid() ? t.toString() + fim : QString();
    };
    const QString numero = parte(obNumero, QStringLiteral(" "));
    const QString banco = parte(obBanco, QString());
    const QString balcao = parte(obBalcao, QStringLiteral(" "));
    if (obDesignacao) obDesignacao->setText(DescLanc + u' ' + numero + banco + balcao);
}

platform::ResultadoDe<clsTipoMov::NumeroMovimento> clsTipoMov::GetNumSequencial(int32_t id)
{
    const QString grave = QStringLiteral("Erro Grave:");
    try {
        const db::Recordset rs = AdoCn->Query(
            QStringLiteral("SELECT NumUltMov AS UltNumero, NDigNumMov AS Digitos FROM TipoPagamento WHERE IdTipoPagamento = ?"), {id});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Tipo de movimento de tesouraria não encontrado."));
        const int32_t n = tipoMovNumero<int32_t>(rs, "UltNumero");
        // Checked before the update, as n + 1 would overflow; the digits are also read first, so a
        // bad value fails before a number is taken.
        if (n == std::numeric_limits<int32_t>::max()) throw platform::VbError::overflow();
        const int digitos = std::clamp(int(tipoMovNumero<int16_t>(rs, "Digitos")), 1, 8);
        // With NumUltMov 41 and 4 digits, the row moves to 42 and the text is "0042". A second
        // sale point that also read 41 then matches no row and gets the conflict; nothing is
        // retried here. The padding never cuts: 12345 with 3 digits stays "12345".
        const long long mudou = AdoCn->Exec(QStringLiteral("UPDATE TipoPagamento SET NumUltMov = NumUltMov + 1"
                                                           " WHERE IdTipoPagamento = ? AND NumUltMov = ?"),
                                            {id, n});
        // The number moved since it was read: another sale point has it.
        if (mudou != 1) return Resultado::falha(Falha::Conflito, QStringLiteral("Erro de sequência na numeração do tipo de movimento."));
        return NumeroMovimento{n + 1, QString::number(n + 1).rightJustified(digitos, u'0')};
    } catch (const platform::VbError& e) {
        return Resultado::falha(Falha::Motor, grave + e.description());
    } catch (const db::DbError& e) {
        return db::falhaDe(e.resultado(), grave);
    }
}
