/*
 * Posts one receipt as a current-account entry through steps that hand their results on in member
 * fields. The paid document gives the customer and the entry to settle, the numbering gives the
 * number, and the posting gives the id that settlement and signing need, so the steps cannot
 * change places. Expected refusals travel as Resultado values, while exceptions are caught and
 * turned into one under a tag naming the step. One entry point works inside the caller's
 * transaction; the other opens its own around the same steps and, when the commit gets no answer,
 * searches for the receipt before telling the outcome.
 */
#include "posting/ClsGeraRecibo.h"
#include "fiscal/PortaFiscal.h"
#include "accounts/LeituraFicha.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsLiquidar.h"
#include "accounts/clsTipoMov.h"
#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/EscritaDocumento.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/clsEditarDoc.h"
#include "platform/Format.h"
#include "platform/MotivoFalha.h"
#include "platform/Val.h"
#include "posting/FalhaDocumento.h"

#include <QDebug>

using platform::Resultado;

ClsGeraRecibo::ClsGeraRecibo() : euDoc_(std::make_unique<clsEditarDoc>())
{
    // MoedaActual and the rates read when the entry is posted and settled come from this load, so
    // it has to happen before any receipt is written.
    moeda_.CarregaInfo(config::empresa().MoedaBase, 0);
}

ClsGeraRecibo::~ClsGeraRecibo() = default;

// The document editor shares this connection, so numbering and signing see the rows of the same
// transaction as the posting. The pointer is only borrowed and must outlive the work done here.
void ClsGeraRecibo::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    euDoc_->setAdoCn(cn);
}

// The steps with a catch of their own have already tagged their errors; this one catches what is
// thrown around them, such as while loading the type, numbering, settling or signing.
Resultado ClsGeraRecibo::CriarNovoRecibo(int32_t documento, Currency valor, const QDate& emissao, int32_t sessao)
{
    try {
        return criaRecibo(documento, valor, emissao, sessao);
    } catch (const std::exception& e) {
        return posting::falhaDe(e, QStringLiteral("ERRO NOVO RECIBO:"));
    }
}

Resultado ClsGeraRecibo::criaRecibo(int32_t documento, Currency valor, const QDate& emissao, int32_t sessao)
{
    if (TipoDocID <= 0) return Resultado::recusada(QStringLiteral("Para o novo documento não foi indicado o tipo"));
    Cls2004Numeracao& tipo = euDoc_->DocEmUso();
    if (Resultado r = tipo.CarregaDocumento(TipoDocID, QString()); !r) return r;
    sessao_ = sessao;
    DocID = documento;
    emissao_ = emissao;
    tipoEntidade_ = 1;
    // Runs before the numbering, which needs the customer it loads; a paid document that is not
    // found therefore stops the receipt before a number is asked for.
    if (Resultado r = GetDados(valor); !r) return r;
    fiscal::Numerador numerador;
    const platform::ResultadoDe<qint32> numerado = numerador.numera(tipo, emissao_, ficha_.EntidadeID());
    if (!numerado) return numerado.resultado();
    // TipoPagID and ContaID matter only for a type that moves treasury; for another type they may
    // stay 0. The data must be ready before InserirRecibo, which hands them to the posting, and
    // after the numbering, whose number goes into their text.
    if (tipo.FazMovTesouraria()) {
        if (Resultado r = DadosTesouraria(); !r) return r;
    }
    if (Resultado r = InserirRecibo(); !r) return r;
    clsLiquidar liq;
    liq.adoLiq = adoCn_;
    // Settles the paid document's entry (ccPago_, from GetDados) against the new one (docCCID_,
    // from InserirRecibo). Both sides are given the same currency.
    if (Resultado r = liq.Liquidar(emissao_, valor_, 0, 0, ccPago_, docCCID_, 0, moeda_.MoedaActual, moeda_.MoedaActual, 1,
                                   moeda_.MoedaActual, 1);
        !r)
        return r;
    fiscal::Assinado assinado;
    const Resultado r = fiscal::assina(
        {.editor = *euDoc_, .numero = *numerado, .documento = docCCID_, .data = emissao_, .contaCorrente = true, .assinado = &assinado});
    // Kept even when signing fails. GravarRecibo uses the number in its messages and the signature
    // to recognise the stored receipt after a lost commit.
    numeroSaft_ = assinado.numero;
    assinatura_ = assinado.assinatura;
    return r;
}

Resultado ClsGeraRecibo::GravarRecibo(int32_t documento, Currency valor, const QDate& emissao, int32_t sessao)
{
    if (!adoCn_) return Resultado::falha(platform::Falha::Motor, QStringLiteral("Operation is not allowed when the object is closed."));
    db::Connection& cn = *adoCn_;
    // Done before the transaction opens, so that registering earlier pending numbers is not tied
    // to the outcome of this receipt.
    fiscal::confirmaPendentes(cn);
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    // Leaving here skips Confirma, so nothing of the failed receipt is committed.
    if (Resultado r = CriarNovoRecibo(documento, valor, emissao, sessao); !r) return r;
    const db::Transaccao::Desfecho d = t.Confirma();
    if (d == db::Transaccao::Gravado) return {};
    if (d != db::Transaccao::CommitDesconhecido) return cn.ultimaFalha();
    // Copied before the search below, which uses the same connection and may replace its last
    // failure.
    const Resultado perdido = cn.ultimaFalha();
    Cls2004Numeracao& tipo = euDoc_->DocEmUso();
    const qint32 numero = tipo.NumeroGerado();
    // Uses the signed number when there is one; otherwise type code and number, so code RC with
    // number 12 reads "O RECIBO RC N. 12".
    const QString qual = QStringLiteral("O RECIBO ")
                       + (numeroSaft_.isEmpty() ? tipo.CODIGO().trimmed() + QStringLiteral(" N. ") + QString::number(numero) : numeroSaft_);
    const documento::Procura p = documento::procuraGravadoCC(cn, docCCID_, tipo.IdTipoDoc(), numero, assinatura_);
    qWarning().noquote() << "Commit sem resposta:" << qual
                         << (p.desfecho == documento::Procurado::Gravado      ? "procurado, gravado"
                             : p.desfecho == documento::Procurado::NaoGravado ? "procurado, não gravado"
                                                                              : "não se pôde procurar");
    switch (p.desfecho) {
    case documento::Procurado::Gravado: return {};
    case documento::Procurado::NaoGravado:
        return Resultado::falha(platform::Falha::Motor,
                                QStringLiteral("A LIGAÇÃO À BASE DE DADOS PERDEU-SE AO CONFIRMAR O RECIBO; PROCURADO DE NOVO, %1 NÃO FICOU GRAVADO. "
                                               "Registe o recibo de novo: o número fica para ele.")
                                    .arg(qual),
                                perdido.textoMotor());
    case documento::Procurado::NaoSeSabe: break;
    }
    // Reached only when the search itself could not decide. The engine's words from the lost
    // commit come first, and those of the search are used only if the commit left none.
    return Resultado::falha(platform::Falha::Incerta,
                            QStringLiteral("NÃO FOI POSSÍVEL SABER SE %1 FICOU GRAVADO (%2). Nada foi impresso: veja a conta corrente do cliente "
                                           "antes de registar o recibo de novo. Se ficou gravado, o programa regista o seu número antes do "
                                           "recibo seguinte da série.")
                                .arg(qual, platform::semTextoMotor(p.falha.texto())),
                            perdido.textoMotor().isEmpty() ? p.falha.textoMotor() : perdido.textoMotor());
}

Resultado ClsGeraRecibo::GetDados(Currency valor)
{
    if (DocID <= 0) return Resultado::recusada(QStringLiteral("ID da entidade é inválido"));
    try {
        if (!adoCn_) throw db::DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
        // The inner joins make a document without a customer row or without a current-account
        // entry count as not found, just like one that is not Facturado.
        const db::Recordset rs = adoCn_->Query(
            QStringLiteral("SELECT D.*, E.CodEntidade, R.IdCC, R.TipoLancCC FROM Documento AS D "
                           "INNER JOIN Cliente AS E ON D.IdEntidade = E.IdEntidade "
                           "INNER JOIN CCorrente AS R ON D.IdDocumento = R.IdDocumento "
                           "WHERE D.IdDocumento = ? AND Facturado = 1"),
            {DocID});
        if (rs.isEmpty()) return Resultado::recusada(QStringLiteral("Documento de referência não encontrado ou em estado inválido"));
        valor_ = valor;
        ccPago_ = int32_t(platform::Val(rs.Text(QStringLiteral("IdCC"))));
        ficha_.setCCustoID(0);
        LeituraFicha::Ler(rs, ficha_, LeituraFicha::Origem::Documento);
        // These are cleared after the read, so the receipt goes out with 0 here whatever the sales
        // document's row held.
        ficha_.IdCondPagamento = 0;
        ficha_.TipoClienteID = 0;
        ficha_.TipoPreco = 0;
        return {};
    } catch (const std::exception& e) {
        return posting::falhaDe(e, QStringLiteral("ERRO GETDADOS:"));
    }
}

Resultado ClsGeraRecibo::DadosTesouraria()
{
    if (TipoPagID <= 0) return Resultado::recusada(QStringLiteral("Meio de pagamento indicado é inválido"));
    if (ContaID <= 0) return Resultado::recusada(QStringLiteral("Conta destino/origem do pagamento não indicada"));
    try {
        clsTipoMov tm;
        tm.AdoCn = adoCn_;
        if (Resultado r = tm.CarregaTipoMovimento(TipoPagID); !r) return r;
        Cls2004Numeracao& tipo = euDoc_->DocEmUso();
        pagamentos_.LancaTesouraria = tipo.FazMovTesouraria();
        // A reference into pagamentos_: what is filled here is what InserirRecibo passes on by
        // pointer.
        clsDadosTes& d = pagamentos_.Dados();
        d.MovConta = ContaID;
        d.MovInterno = TipoPagID;
        // The number is padded to six digits: codes NUM and RC with number 42 give "NUM RC
        // N.000042". A longer number is kept whole.
        d.TxtNumDoc = tm.CODIGO.trimmed() + u' ' + tipo.CODIGO().trimmed() + QStringLiteral(" N.")
                    + QStringLiteral("%1").arg(tipo.NumeroGerado(), 6, 10, QLatin1Char('0'));
        d.DescMovInterno = tm.DescLanc;
        d.Banco.clear();
        d.Balcao.clear();
        d.DataLancamento = d.DataVencimento = d.DataValor = emissao_;
        d.Categoria = 0;
        d.CentroCusto = 0;
        d.Observacoes = QStringLiteral("AUTOMÁTICO");
        d.Letra = 0;
        d.Pendente = tm.PendContasMov;
        d.Situacao = tm.Numerario;
        d.ValorLancamento = valor_;
        d.Sessao = sessao_;
        pagamentos_.IdClasseCC = 0;
        return {};
    } catch (const std::exception& e) {
        return posting::falhaDe(e, QStringLiteral("DADOS TESOURARIA:"));
    }
}

Resultado ClsGeraRecibo::InserirRecibo()
{
    try {
        Cls2004Numeracao& tipo = euDoc_->DocEmUso();
        clsContaCorrente cc;
        cc.adoCC = adoCn_;
        const int32_t n = tipo.NumeroGerado();
        const int16_t k = moeda_.MoedaActual;
        // The rate to the company's base currency: 1 for a receipt in it; the escudo's fixed
        // rate only between escudos and euros (a euro company's euro receipt is at 1, not 200.482).
        const int16_t base = config::empresa().MoedaBase;
        double taxa = 1;
        // Currency 3 takes its own loaded rate, chosen by the base. Otherwise base 1 with currency
        // 2 gives 200.482, base 2 with currency 1 gives 1 / 200.482, about 0.004988, and base 2
        // with currency 2 keeps 1.
        if (k == 3) taxa = base == 1 ? moeda_.TaxaConvActualEsc : moeda_.TaxaConvActualEuro;
        else if (k != base) taxa = base == 1 ? DV2004RotinasBase::TaxaEscudo : 1 / DV2004RotinasBase::TaxaEscudo;
        LancamentoCC l;
        // The entry points to no Documento row; from here on the receipt is identified by its
        // IdCC.
        l.iIdDocumento = 0;
        l.iTipoEntidade = 1;
        l.iIdEntidade = ficha_.EntidadeID();
        l.mIdTipoDoc = tipo.IdTipoDoc();
        l.mCodDoc = tipo.CODIGO();
        l.mTxtNumDoc = Cls2004Numeracao::FormatarNumero(n, tipo.FormatoDoc());
        l.mDescDoc = tipo.Designacao();
        l.iNumDoc = n;
        l.mDatEmi = l.mDataVenc = emissao_;
        l.iValorDoc = valor_;
        l.iTipoMovCC = tipo.MovimentoCC();
        // The entry holds pointers to members of this object, which stay alive through the posting
        // call.
        l.mFicha = &ficha_;
        l.bLancaTesouraria = tipo.FazMovTesouraria();
        l.DadosTesouraria = &pagamentos_;
        // MoedaDoc counts from 0 while MoedaActual counts from 1, so currency 2 is posted as 1.
        l.MoedaDoc = int16_t(k - 1);
        l.IdMoedaDoc = moeda_.IdMoedaActual;
        l.CambioDoc = taxa;
        l.CodPais = ficha_.mCodigoPais;
        if (Resultado r = cc.LancarContaCorrente(l); !r) return r;
        // Posted without an id: no entry to stamp, settle or sign.
        if (cc.IDCC <= 0)
            return Resultado::falha(platform::Falha::Motor, QStringLiteral("Identificador do novo documento é inválido"),
                                    QStringLiteral("IdCC %1").arg(cc.IDCC));
        docCCID_ = cc.IDCC;
        // Exactly one row must change. Any other count is refused, and the caller has to roll back
        // the entry already posted.
        if (adoCn_->Exec(QStringLiteral("UPDATE CCorrente set IdSessao = ? WHERE IdCC = ?"), {sessao_, docCCID_}) != 1)
            return Resultado::recusada(QStringLiteral("Falha ao registar a sessão no recibo..."));
        return {};
    } catch (const std::exception& e) {
        return posting::falhaDe(e, QStringLiteral("INSERIR RECIBO:"));
    }
}
