/*
 * Keeps the payment lines of a document and can fill them from the treasury movements stored for a
 * current-account entry. The list starts with one line and ClearPag brings it back to one, which
 * lets Dados and Pagamento index it without testing for an empty list. Loading clears the list,
 * writes row by row through AddPag, setIndexPag and Dados, and clears again on failure so that no
 * half-loaded list is left.
 */
#include "accounts/clsPagamento.h"
#include "base/Servicos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/Val.h"
#include "platform/Relogio.h"

#include <cmath>

// A session date that is not valid counts as no session. Whatever the session lookup throws stops
// here, so it cannot make the constructor or AddPag fail.
QDate clsPagamento::dataTrabalho()
{
    if (base::servicosInstalados()) {
        try {
            const QDate d = base::servicos().dataSessao();
            if (d.isValid()) return d;
        } catch (...) { // an unreadable session: today, as with none open
        }
    }
    return platform::Hoje();
}

clsPagamento::clsPagamento() { linhas_.push_back(novaLinha()); }

std::unique_ptr<clsDadosTes> clsPagamento::novaLinha() const
{
    auto l = std::make_unique<clsDadosTes>();
    l->QuemUsaID = 0;
    // Read once, so that the three dates of a line agree even if the day changes meanwhile.
    const QDate dia = dataTrabalho();
    l->DataLancamento = dia;
    l->DataValor = dia;
    l->DataVencimento = dia;
    return l;
}

void clsPagamento::setIndexPag(int n)
{
    if (n >= 1 && n <= CountPag()) index_ = int16_t(n);
}

clsDadosTes& clsPagamento::Pagamento(int n)
{
    if (n < 1) n = 1;
    if (n > CountPag()) n = CountPag();
    return *linhas_[size_t(n - 1)];
}

platform::Resultado clsPagamento::AddPag()
{
    // CountPag answers in an int16_t, whose highest value is 32767: one line more would break the
    // count and the range checks built on it.
    if (linhas_.size() >= 32767)
        return platform::Resultado::recusada(QStringLiteral("O documento já tem 32767 linhas de pagamento: não leva mais nenhuma."));
    linhas_.push_back(novaLinha());
    return {};
}

void clsPagamento::ClearPag()
{
    linhas_.clear();
    linhas_.push_back(novaLinha());
    index_ = 1;
    ValorReter = Currency();
    TipoRetencao = 0;
    IdClasseCC = 0;
    LancaTesouraria = false;
}

Currency clsPagamento::TotalPagamento() const
{
    // Adds ValorLancamento alone; Troco is not taken off.
    Currency t;
    for (const auto& l : linhas_) t = t + l->ValorLancamento;
    return t;
}

bool clsPagamento::Actualizado() const
{
    for (const auto& l : linhas_) if (l->MovActualizado != 0) return true;
    return false;
}

bool clsPagamento::Integrado() const
{
    for (const auto& l : linhas_) if (l->Integrado != 0) return true;
    return false;
}

bool clsPagamento::Bloqueado() const
{
    for (const auto& l : linhas_) if (l->MovBloqueado != 0) return true;
    return false;
}

bool clsPagamento::verificado() const
{
    for (const auto& l : linhas_) if (l->MovVerificado != 0) return true;
    return false;
}

// An entry with no movements is a success: it leaves one empty line and LancaTesouraria false.
platform::Resultado clsPagamento::LoadDadosTesouraria(int32_t idCC, db::Connection& cn)
{
    ClearPag();
    try {
        if (platform::Resultado r = leTesouraria(idCC, cn); !r) {
            ClearPag();
            return r;
        }
    } catch (const std::exception& e) {
        ClearPag();
        return db::falhaDaExcepcao(e, platform::Falha::Motor);
    }
    return {};
}

platform::Resultado clsPagamento::leTesouraria(int32_t idCC, db::Connection& cn)
{
    // The LEFT JOIN keeps movements whose payment type is not found. ABS drops the direction, so a
    // debit of 25 and a credit of 25 both load as 25.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT M.*, ABS(CreMovConta - DebMovConta ) AS ValorMovimento, T.MapaTipoPagamento, "
                                               "T.PrintTipoPagamento FROM MovimentoContaB AS M LEFT JOIN TipoPagamento AS T "
                                               "ON M.IdTipoMovInterno = T.IdTipoPagamento WHERE M.IdMovCC = ?"),
                                {idCC});
    if (rs.isEmpty()) return {};
    LancaTesouraria = true;
    auto n = [&](const char* c) { return std::llround(platform::Val(rs.Text(QString::fromLatin1(c)))); };
    int i = 0;
    // ClearPag left one line for the first row to fill, so lines are added from the second row on.
    // After three rows there are three lines and the third is the current one.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++i) {
        if (CountPag() < i + 1) {
            if (platform::Resultado r = AddPag(); !r) return r;
            setIndexPag(i + 1);
        }
        clsDadosTes& d = Dados();
        d.MovConta = int32_t(n("IdMovConta"));
        d.IdMov = int32_t(n("IdMovBanco"));
        d.MovInterno = int32_t(n("IdTipoMovInterno"));
        // A line counts as blocked when its movement is tied to another through IdMovAss or
        // IdMovRef, not by the BloqueadoMov column.
        d.MovBloqueado = (n("IdMovAss") + n("IdMovRef")) != 0 ? 1 : 0;
        d.MovVerificado = int16_t(n("VerificadoMov"));
        d.Integrado = int16_t(n("IntegradoMov"));
        d.MovActualizado = int16_t(n("ActualizadoMov"));
        d.Pendente = int16_t(n("PendenteMov"));
        d.Letra = n("StatusLetraMov") > 0 ? 1 : 0;
        d.Situacao = int16_t(n("SituacaoMov"));
        d.Sessao = int32_t(n("IdSessao"));
        d.DescMovInterno = rs.Text(QStringLiteral("DescMovInterno")).trimmed();
        d.Categoria = int32_t(n("IdCategoria"));
        d.CentroCusto = int32_t(n("IdCCusto"));
        d.TxtNumDoc = rs.Text(QStringLiteral("NumDocInterno")).trimmed();
        d.Banco = rs.Text(QStringLiteral("Banco")).trimmed();
        d.Balcao = rs.Text(QStringLiteral("Balcao")).trimmed();
        d.Observacoes = rs.Text(QStringLiteral("ObsMovConta")).trimmed();
        d.DataVencimento = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DtVencInterno"))).date();
        d.DataValor = DV2004RotinasBase::TextoParaData(rs.Text(QStringLiteral("DtValorConta"))).date();
        d.ValorLancamento = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("ValorMovimento")));
        d.Troco = DV2004RotinasBase::TextoParaMoeda(rs.Text(QStringLiteral("TrocoMov")));
        d.PrintMov = int16_t(n("PrintTipoPagamento"));
        d.MapaPrint = int32_t(n("MapaTipoPagamento"));
    }
    return {};
}
