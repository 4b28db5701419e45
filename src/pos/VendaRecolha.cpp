#include "pos/VendaRecolha.h"

#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/cls06Regra.h"
#include "documents/clsEditarDoc.h"
#include "documents/clsGrupoIvas.h"
#include "platform/VbError.h"
#include "pos/ClsMultiPag.h"
#include "pos/ClsTaxFree.h"
#include "pos/clsSessao.h"
#include "accounts/clsContaCorrente.h"
#include "accounts/clsPagamento.h"
#include "accounts/clsTipoMov.h"
#include "documents/clsProcessa.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QDateTime>
#include <QStringList>

using DV2004RotinasBase::SQLData;
using DV2004RotinasBase::SQLNumero;
using DV2004RotinasBase::SQLTexto;
using DV2004RotinasBase::SQLTextoMax;

namespace {

const QString kTitulo = QStringLiteral("Gravar Documento");

QString num(Currency v) { return SQLNumero(v.toString()); }
QString inteiro(qint64 v) { return QString::number(v); }

// A database statement that failed: its error goes up as the step's failure.
long long executaSql(db::Connection& cn, const QString& sql)
{
    const long long n = cn.Execute(sql);
    if (n < 0) throw db::DbError(-1, cn.lastError());
    return n;
}

QString descricaoErro(const std::exception& e) { return QString::fromStdString(e.what()); }

} // namespace

VendaRecolha::VendaRecolha()
    : horaActual([] { return QTime::currentTime().toString(QStringLiteral("HH:mm")); }),
      moveStock_(std::make_unique<clsMoveStock>()),
      processa_(std::make_unique<clsProcessa>()),
      contaCorrente_(std::make_unique<clsContaCorrente>())
{
}

VendaRecolha::~VendaRecolha() = default;

Cls2004Numeracao& VendaRecolha::tipo() { return clsEditarDoc_->DocEmUso(); }

bool VendaRecolha::GravarDocumentoVenda(bool emissaoConta, const QString& codConta, const ClsMultiPag& pagamentos, QString& mensagem,
                                        qint16& motivoNC, const ClsTaxFree& taxFree)
{
    db::Connection& cn = *mAdoPosto;
    Cls2004Numeracao& t = tipo();
    bool regrasPassaram = false;
    bool regrasCorreram = false;
    bool activa = false;
    bool ok = false;

    mDataDocumento = sessao ? sessao->SessaoData : QDate::currentDate();
    // A number another sale point took first (between reading the counter and moving it) is
    // no failure of this sale: nothing was written yet, so the save starts again, a few times.
    for (int tentativa = 1;; ++tentativa) {
        numeroPerdido_ = false;
        regrasPassaram = regrasCorreram = activa = ok = false;
        {
        db::Transaccao tr(cn);
        try {
            if (!tr.ok()) throw db::DbError(-1, cn.lastError());
            if (regras) {
                regras->setAdoCn(&cn);
                if (t.UsaRegra()) regras->LoadRegrasLivres(t.Regra());
                else regras->Activa = false;
                activa = regras->Activa;
            }
            const bool particular = mFichaDocumento.Particular;
            const QString utilizador = users::userFact().CODIGO;
            Currency total;
            [&] {
                if (!NumerarGravarDocumento(emissaoConta, codConta, total, mensagem)) return;
                if (total != mTotalDocumento) {
                    mensagem = QStringLiteral("VALOR A PAGAR ESTÁ INCORRECTO. VERIFIQUE TALÃO!");
                    return;
                }
                if (!t.ValorValido(total, particular, mIdDocumento)) {
                    mensagem = t.DescErro();
                    return;
                }
                qint32 docId = -1;
                if (!t.ValidarNumeracao(mNumeroDocumento, mDataDocumento, 0, docId)) {
                    mensagem = t.DescErro();
                    return;
                }
                if (activa) {
                    regras->PrepararValidacao();
                    regrasCorreram = true;
                    regrasPassaram = regras->ValidarRegras(clsEditarDoc_->NovoDoc ? 1 : 2, mIdDocumento, QString(), utilizador);
                    if (!regrasPassaram) return;
                }
                if (t.MovStock() && !LancarStock(mensagem)) return;
                if (posto && posto->EntidadeID() > 0 && t.MovimentoCC() != 0 && !LancarContaCorrente(pagamentos, total, mensagem)) return;
                if (taxFree.TaxFree
                    && !clsEditarDoc_->RegistarTaxFree(mIdDocumento, taxFree.IdentDocType, taxFree.IdentDocNumber, taxFree.IdentCountryCode,
                                                       taxFree.ResidenceCountryCode, taxFree.TaxRegNumber, taxFree.DataNascimento,
                                                       taxFree.ValorDevolver, taxFree.TransactionType)) {
                    mensagem = clsEditarDoc_->Mensagem();
                    return;
                }
                if (executaSql(cn, QStringLiteral("UPDATE Documento SET Facturado = 1  WHERE IdDocumento = ") + inteiro(mIdDocumento)) != 1) {
                    mensagem = QStringLiteral("NÃO FOI POSSÍVEL ALTERAR ESTADO A DOCUMENTO.");
                    return;
                }
                if (t.Credito()) {
                    if (motivoNC == 0) {
                        mensagem = QStringLiteral("Tem de indicar o motivo da Nota de Crédito...");
                        return;
                    }
                    const QString obs = motivoNC == 5 ? QStringLiteral("VALE DESCONTO") : QString();
                    if (!clsEditarDoc_->RegistarInfoCreditoFT(mIdDocumento, motivoNC, obs, mDataDocumento, mDataDocumento)
                        || (motivoNC != 4 && !clsEditarDoc_->ValidarRegistarNC_FT(mIdDocumento))) {
                        mensagem = clsEditarDoc_->Mensagem();
                        return;
                    }
                }
                if (!clsEditarDoc_->AssinarDocumentoFT(t.NumeroGerado(), mIdDocumento, mDataDocumento)) {
                    mensagem = clsEditarDoc_->Mensagem();
                    return;
                }
                QString serie = docOutros.Serie;
                if (!clsEditarDoc_->InserirDocManual(mIdDocumento, serie, docOutros.Numero)) {
                    mensagem = clsEditarDoc_->Mensagem();
                    return;
                }
                if (activa) {
                    regrasCorreram = true;
                    regrasPassaram = regras->ValidarRegras(5, mIdDocumento, QString(), utilizador);
                    if (!regrasPassaram) return;
                }
                if (emissaoConta ? !MarcarEmissaoConta(codConta, mIdDocumento, mensagem) : !LimparPedidosMesa(codConta, mensagem)) return;
                ok = tr.Commit();
                if (!ok) mensagem = QStringLiteral("FALHA A GRAVAR DOCUMENTO:(%1)").arg(cn.lastError());
            }();
        } catch (const std::exception& e) {
            ok = false;
            mensagem = QStringLiteral("FALHA A GRAVAR DOCUMENTO:(%1)").arg(descricaoErro(e));
        }
        } // an uncommitted guard rolls the whole save back here
        if (ok || !numeroPerdido_ || tentativa >= 20) break;
    }

    const auto mensagensRegras = [&] {
        if (regras->OcorreuErro()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Execução de Regras: ") + regras->Mensagem, 16, kTitulo);
            return;
        }
        for (int i = 1; i <= regras->NumeroMsg(); ++i) RotinasPosto::MostraMsgBox(regras->MsgErro(i), 16, regras->MsgTitulo(i));
    };
    if (ok) {
        if (activa) mensagensRegras();
        docOutros.Inicializa();
        if (contaGravada) contaGravada(codConta);
        return true;
    }
    if (activa && regrasCorreram && !regrasPassaram) mensagensRegras();
    else RotinasPosto::MostraMsgBox(QStringLiteral("Documento não Gravado.\r\n(") + mensagem + u')', 16, kTitulo);
    return false;
}

bool VendaRecolha::LancarStock(QString& mensagem)
{
    clsMoveStock& ms = *moveStock_;
    ms.setAdoST(mAdoPosto);
    ms.SemControlo = posto && posto->StockNegativo() == 1;
    processa_->Limpar();
    qint32 fase = 0;
    short barra = 0;
    bool registaProc = false, soNaoLancados = false;
    if (ms.ActualizarStockDoc(mIdDocumento, tipo(), *processa_, mTipoDestino, mDataDocumento, fase, barra, registaProc, soNaoLancados)) return true;
    mensagem = ms.MsgErro();
    return false;
}

// The customer's entry, with each payment line as a treasury movement of the sale point's till.
bool VendaRecolha::LancarContaCorrente(const ClsMultiPag& pagamentos, Currency total, QString& mensagem)
{
    Cls2004Numeracao& t = tipo();
    const QString numero = Cls2004Numeracao::FormatarNumero(t.NumeroGerado(), t.FormatoDoc());
    const bool escudo = config::empresa().MoedaBase == 1;
    const double cambio = escudo ? taxaConvActualEsc : taxaConvActualEuro;
    clsPagamento pag;
    pag.ClearPag();
    std::unique_ptr<clsTipoMov> tipoMov;
    const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    for (int n = 1; n <= pagamentos.CountPag(); ++n) {
        if (!tipoMov) {
            tipoMov = std::make_unique<clsTipoMov>();
            tipoMov->AdoCn = mAdoPosto;
            tipoMov->OpenConfig();
        }
        tipoMov->LoadConfig(pagamentos.PagID(n));
        if (pag.CountPag() < n) pag.AddPag();
        pag.setIndexPag(n);
        clsDadosTes& d = pag.Dados();
        d.MovConta = posto->CaixaID();
        d.MovInterno = pagamentos.PagID(n);
        d.Balcao = posto->Balcao();
        d.Banco = posto->BancoCodigo();
        d.Categoria = posto->CategoriaID();
        d.CentroCusto = posto->CCustoID();
        d.TxtNumDoc = pagamentos.PagCodigo(n).trimmed() + QStringLiteral("N.") + QStringLiteral("%1").arg(t.NumeroGerado(), 6, 10, QChar(u'0'));
        d.MovBloqueado = d.MovVerificado = d.MovActualizado = d.Pendente = 0;
        d.Situacao = tipoMov->Numerario;
        d.DescMovInterno = pagamentos.PagDesign(n) + u'-' + numero;
        d.Observacoes = hora;
        d.DataLancamento = d.DataValor = d.DataVencimento = mDataDocumento;
        d.Sessao = sessao ? sessao->SessaoPrincipalID : 0;
        d.ValorLancamento = pagamentos.PagValor(n);
        d.Troco = pagamentos.PagTroco(n);
    }
    pag.LancaTesouraria = t.FazMovTesouraria();
    LancamentoCC l;
    l.iIdDocumento = mIdDocumento;
    l.iTipoEntidade = mTipoDestino;
    l.iIdEntidade = mFichaDocumento.mIdEntidade();
    l.mIdTipoDoc = t.IdTipoDoc();
    l.mCodDoc = t.CODIGO();
    l.mTxtNumDoc = numero;
    l.mDescDoc = t.Designacao();
    l.mObs = posto->RefInterna();
    l.iNumDoc = t.NumeroGerado();
    l.mDatEmi = l.mDataVenc = mDataDocumento;
    l.iValorDoc = total.toDouble();
    l.iTipoMovCC = t.MovimentoCC();
    l.mFicha = &mFichaDocumento;
    l.mRefInt = posto->RefInterna();
    l.mRefExt = QStringLiteral(" ");
    l.bLancaTesouraria = t.FazMovTesouraria();
    l.DadosTesouraria = &pag;
    l.MoedaDoc = qint16(config::empresa().MoedaBase - 1);
    l.CambioDoc = cambio;
    clsContaCorrente& cc = *contaCorrente_;
    cc.adoCC = mAdoPosto;
    if (cc.LancarContaCorrente(l)) return true;
    mensagem = cc.DescErro;
    return false;
}

bool VendaRecolha::NumerarGravarDocumento(bool emissaoConta, const QString& codConta, Currency& totalDocumento, QString& mensagem)
{
    Cls2004Numeracao& t = tipo();
    if (!t.CarregaNovoNumero(mDataDocumento) || t.Erro() != 0) {
        numeroPerdido_ = t.Erro() == 3;
        mensagem = t.DescErro();
        return false;
    }
    if (!InserirCabecalhoDocumento(codConta, totalDocumento, mensagem)) return false;
    return GravarLinhasDocumento(emissaoConta, totalDocumento, mensagem);
}

bool VendaRecolha::InserirCabecalhoDocumento(const QString& refExterna, Currency& totalDocumento, QString& mensagem)
{
    db::Connection& cn = *mAdoPosto;
    Cls2004Numeracao& t = tipo();
    try {
        const QDate vencimento = descricoes.Activa ? descricoes.DataEntrega : mDataDocumento;
        const Currency totDoc = mTotalIliquido - mTotalDesconto + mTotalIva;
        totalDocumento = totDoc;

        const qint16 moedaBase = config::empresa().MoedaBase;
        Currency totEuros = totDoc;
        double cambio = taxaConvActualEuro;
        if (moedaBase == 1) {
            // Two decimals, halves to even, from the escudo total.
            totEuros = Currency::fromDouble(std::nearbyint(totDoc.toDouble() / 200.482 * 100.0) / 100.0);
            cambio = taxaConvActualEsc;
        }

        QString refInt, refExt, carga, descarga, expedicao, horaCarga, horaDescarga;
        QDate dataCarga, dataDescarga, dataDisp;
        if (docOutros.Editou) {
            refInt = docOutros.RefInterna.left(50);
            refExt = docOutros.RefExterna.left(50);
            carga = docOutros.Carga;
            descarga = docOutros.Descarga;
            expedicao = docOutros.Expedicao;
            dataCarga = dataDescarga = docOutros.DataCarga;
            horaCarga = docOutros.HoraCarga;
            horaDescarga = Brel2004Rotinas::SomaMinutos(horaCarga, posto ? posto->TempoEnvioAT() : 0);
            dataDisp = docOutros.DataDisp;
        } else {
            refInt = posto ? posto->RefInterna().left(50) : QString();
            if (refInt.trimmed().isEmpty()) refInt = t.TextoDefault(0);
            refExt = refExterna;
            carga = t.TextoDefault(3);
            descarga = posto ? posto->LocalDescarga() : QString();
            if (descarga.trimmed().isEmpty()) descarga = t.TextoDefault(4);
            expedicao = posto ? posto->Expedicao() : QString();
            if (expedicao.trimmed().isEmpty()) expedicao = t.TextoDefault(5);
            dataCarga = dataDescarga = sessao ? sessao->SessaoData : mDataDocumento;
            horaCarga = horaDescarga = horaActual();
            dataDisp = mDataDocumento;
        }
        expedicao = expedicao.trimmed();

        mNumeroDocumento = t.NumeroGerado();
        const QString txtNum = Cls2004Numeracao::FormatarNumero(mNumeroDocumento, t.FormatoDoc()).left(50);
        const QDate hoje = QDate::currentDate();
        const clsFichaEntidade& f = mFichaDocumento;
        const QString pais = f.mCodigoPais.isEmpty() ? QStringLiteral("PT") : f.mCodigoPais;
        const QString hora = [](const QString& h) { return u'\'' + h + u'\''; }(horaCarga);

        const QStringList colunas{
            "TipoDestDocumento", "NumDocumento", "TxtNumDocumento", "IDTipoDoc", "IDEntidade", "NomeCliente", "MoradaCliente",
            "LocalidadeCliente", "CPostalCliente", "NContribuinteCliente", "DataEmiDocumento", "DataVencDocumento", "LocalCarga",
            "DataCarga", "HoraCarga", "LocalDescarga", "DataDescarga", "HoraDescarga", "DescPagDocumento", "NDiasPagDocumento",
            "Facturado", "TotIli", "TotDesc", "TotIva", "TotDoc", "TotDocEuros", "Iva1", "Iva2", "Iva3", "Iva4", "IncIva1", "IncIva2",
            "IncIva3", "IncIva4", "ValIva1", "ValIva2", "ValIva3", "ValIva4", "TipoPvpDocumento", "TipoDescDocumento",
            "MeioExpDocumento", "IsentoIva", "ValDesc1", "ValDesc2", "MoedaDocumento", "RefExtDocumento", "RefIntDocumento",
            "ControloUser", "ControloData", "Registo", "PesoTotDoc", "AreaTotDoc", "VolTotDoc", "NVolumeDoc", "ObsDoc",
            "IdArmazemRef", "IdVendedor", "ImportDoc", "ExportDoc", "CalculoIvaDoc", "IntegradoDoc", "PrintDoc", "CambioDocumento",
            "IdMoedaDocumento", "TotIliMd", "TotDescMd", "TotIvaMd", "TotDocMd", "IncIva1Md", "IncIva2Md", "IncIva3Md",
            "IncIva4Md", "ValIva1Md", "valIva2md", "ValIva3Md", "ValIva4Md", "IdSessao", "IdFornecedor", "DataDisp1Documento",
            "DataDisp2Documento", "CodPaisDocumento", "InsertDate"};
        const QStringList valores{
            inteiro(mTipoDestino), inteiro(mNumeroDocumento), SQLTextoMax(txtNum, 50), inteiro(t.IdTipoDoc()),
            inteiro(f.mIdEntidade()), SQLTextoMax(f.mNomeEntidade(), 50), SQLTextoMax(f.mMoraEntidade(), 50),
            SQLTextoMax(f.mLocaEntidade(), 50), SQLTextoMax(f.mCPostalEntidade(), 50), SQLTextoMax(f.mNCtrEntidade(), 11),
            SQLData(mDataDocumento), SQLData(vencimento), SQLTextoMax(carga, 50), SQLData(dataCarga), hora,
            SQLTextoMax(descarga, 50), SQLData(dataDescarga), u'\'' + horaDescarga + u'\'', SQLTexto(QString()), "0", "0",
            num(mTotalIliquido), num(mTotalDesconto), num(mTotalIva), num(totDoc), num(totEuros), "-1", "-1", "-1", "-1", "0", "0",
            "0", "0", "0", "0", "0", "0", inteiro(posto ? posto->TipoPreco() : 0), "0", SQLTexto(expedicao), "0", "0", "0",
            inteiro(moedaBase - 1), SQLTexto(refExt), SQLTextoMax(refInt, 50), SQLTexto(users::userFact().CODIGO), SQLData(hoje),
            SQLData(hoje), "0", "0", "0", "0", SQLTexto(QStringLiteral(" ")), inteiro(posto ? posto->ArmazemID() : 0),
            inteiro(f.mIdVendedor()), "0", "0", "0", "0", "0", SQLNumero(QString::number(cambio, 'g', 15)), "0", "0", "0", "0", "0",
            "0", "0", "0", "0", "0", "0", "0", "0", inteiro(sessao ? sessao->SessaoPrincipalID : 0), inteiro(numeroPessoas),
            SQLData(dataDisp), SQLData(dataDisp), SQLTexto(pais), cn.motor().Agora()};
        const long long n = executaSql(cn, QStringLiteral("INSERT INTO Documento (%1) VALUES (%2)").arg(colunas.join(u','), valores.join(u',')));
        const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT IDDocumento FROM Documento WHERE NumDocumento = %1 AND IdTipoDoc = %2")
                                                      .arg(t.NumeroGerado())
                                                      .arg(t.IdTipoDoc()));
        if (!rs.ok()) throw db::DbError(-1, rs.error());
        if (n != 1 || rs.Eof()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("ID DO DOCUMENTO NÃO CAPTURADO\rEfectue a gravação posteriormente."), 64,
                                       QStringLiteral(" (INSERIR DOCUMENTO) "));
            return false;
        }
        mIdDocumento = qint32(rs.Long(QStringLiteral("IDDocumento")));
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("GRAVAR CABEÇALHO:") + descricaoErro(e);
        return false;
    }
}

bool VendaRecolha::GravarLinhasDocumento(bool emissaoConta, Currency& totalGravado, QString& mensagem)
{
    return EliminarLinhasDocumento(mensagem) && InserirLinhasDocumento(emissaoConta, totalGravado, mensagem);
}

bool VendaRecolha::EliminarLinhasDocumento(QString& mensagem)
{
    try {
        executaSql(*mAdoPosto, QStringLiteral("DELETE FROM LinhaDocumento WHERE IDDocumento = ") + inteiro(mIdDocumento));
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("ELIMINAR LINHAS:") + descricaoErro(e);
        return false;
    }
}

bool VendaRecolha::InserirLinhasDocumento(bool emissaoConta, Currency& totalGravado, QString& mensagem)
{
    try {
        if (!grupoIvas_) grupoIvas_ = std::make_unique<clsGrupoIvas>();
        grupoIvas_->Inicializar(config::configBase().CalculoIvaFinal, false);
        qint32 maiorOrigem = -1;
        QStringList lote;
        int escritas = 0;
        const Cls2004Numeracao& t = tipo();
        const QDate limite = t.OperacaoStock() == 12 ? descricoes.DataEntrega : mDataDocumento;
        const QDate hoje = QDate::currentDate();
        const qint32 docTrans = sessao ? sessao->DocTransID : 0;
        for (size_t i = 0; i < mMatrizLinhas.size(); ++i) {
            const LinhaVenda& l = mMatrizLinhas[i];
            if (!(l.colIdProduto > 0 || !l.colDescricao.trimmed().isEmpty())) continue;
            grupoIvas_->Acumular(l.colTaxaIva.toDouble(), l.colLiquido.toDouble(), l.colValorIva.toDouble(), l.colValorDesconto.toDouble(),
                                 l.colIvaIncluido == 1, true, Currency());
            qint32 docOrigem = l.colIdDocumentoConta, linOrigem = 0, procOrigem = 0;
            Currency qtOrigem;
            QString descOrigem;
            if (mesaCredito) {
                docOrigem = l.colIdDocOrigem;
                linOrigem = l.colIdLinhaOrigem;
                descOrigem = l.colDocOrigem;
            } else if (emissaoConta) {
                docOrigem = 0;
                linOrigem = l.colIdLinPM;
            } else if (l.colIdDocumentoConta > 0) {
                linOrigem = l.colIdLinhaDoc;
                qtOrigem = l.colQuantidade;
                procOrigem = 1;
                descOrigem = l.colDocOrigem;
            } else {
                docOrigem = 0;
            }
            if (docTrans > 0 && docOrigem == 0 && linOrigem == 0 && posto && posto->CodeATUsa()) docOrigem = docTrans;
            const QString nota = l.colObsLinha.trimmed();
            const QString elemento = (nota == u"SENHA" ? QStringLiteral("<") : nota).left(20);
            const QString obs = posto && posto->NotasProduto() ? nota : l.colRegisto.trimmed() + u'(' + l.colControloUser.trimmed() + u')';
            maiorOrigem = std::max(maiorOrigem, l.colOrigemLinha);
            const QStringList v{inteiro(mIdDocumento), inteiro(l.colIdProduto), "0", SQLTextoMax(l.colRefArtigo, 15),
                                SQLTextoMax(l.colDescricao, 50), num(l.colQuantidade), "0", SQLTexto(QString()), num(l.colPreco),
                                num(l.colDesconto1), num(l.colDesconto2), num(l.colTaxaIva), num(l.colIliquido), inteiro(qint64(i) + 1),
                                num(l.colLiquido), inteiro(l.colIvaIncluido), num(l.colValorIva), num(l.colValorDesconto), "-1", "0",
                                SQLTexto(elemento), "0", "0", inteiro(docOrigem), inteiro(linOrigem), num(qtOrigem), inteiro(procOrigem),
                                SQLTextoMax(descOrigem, 30), "0", SQLData(limite), "0", inteiro(posto ? posto->ArmazemID() : 0),
                                SQLTexto(QString::number(l.colIdLinPM)), SQLTexto(obs), SQLTexto(l.colControloUser.trimmed()),
                                SQLData(hoje), SQLData(hoje), "0", "0", "0", "0", "0", "0", "0", inteiro(l.colOrigemLinha),
                                inteiro(l.colIdLote), SQLTexto(l.colCodIIva.trimmed())};
            lote << QStringLiteral(
                        " INSERT INTO LinhaDocumento (IDDocumento,IDProduto,TipoCalUniLinhadoc,RefProduto,DesProduto,QuantLinhaDoc,"
                        "QuantGastaLinhaDoc,UnidLinhaDoc,PVPLinhadoc,Desc1LinhaDoc,Desc2LinhaDoc,IvaLinhaDoc,IliquidoLinhaDoc,NumLinhaDoc,"
                        "LiquidoLinhaDoc,IvaIncLinhaDoc,TotIvaLinhaDoc,TotDescLinhaDoc,PVPRefLinhaDoc,NumElemLinhaDoc,DescElemLinhaDoc,"
                        "DimXLinhaDoc,DimYLinhaDoc,IdDocOrigem,IdLinOrigem,QtProcOrigem,LinProcOrigem,DescDocOrigem,FoiResLinhaDoc,"
                        "DtLimiteEncLinhaDoc,ProcLinhaDoc,IdArmazemLinhaDoc,VolumeLinhaDoc,ObsLinhaDoc,ControloUser,ControloData,Registo,"
                        "PvpLinhaDocMd,IliquidoLinhaDocMd,LiquidoLinhaDocMd,TotIvaLinhaDocMd,TotDescLinhaDocMd,ComiLinhaDoc,ValComiLinhaDoc,"
                        "IdMotivoLinhaDoc,IdLote,CodIIvaLinhaDoc) VALUES ( ")
                    + v.join(u',') + QStringLiteral(");");
            ++escritas;
        }
        // One command per line inside the transaction: the drivers run one statement per
        // command, and the test of the reported count is kept (some row written).
        long long linhas = 0;
        for (const QString& s : lote) linhas += executaSql(*mAdoPosto, s);
        if (escritas > 0 && linhas <= 0) {
            mensagem = QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.\rEfectue a gravação posteriormente.");
            return false;
        }
        return ActualizarTotaisDocumento(mIdDocumento, totalGravado, maiorOrigem, mensagem);
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("REGISTAR LINHAS : ") + descricaoErro(e);
        return false;
    }
}

bool VendaRecolha::ActualizarTotaisDocumento(qint32 idDocumento, Currency& totalGravado, qint32 maiorOrigem, QString& mensagem)
{
    try {
        clsGrupoIvas& g = *grupoIvas_;
        g.Processar();
        if (!g.Status()) {
            mensagem = QStringLiteral("ERRO NO NÚMERO DE TAXAS DE IVA");
            return false;
        }
        mTotalIva = g.RecalcularIVA(config::configBase().VendasFormato);
        const Currency s = g.Mercadoria() + mTotalDesconto + mTotalIva;
        mTotalDesconto = s - mTotalDocumento;
        mTotalIliquido = s - mTotalIva;
        if (mTotalDesconto < Currency()) {
            mTotalIva = mTotalIva - mTotalDesconto;
            mTotalDesconto = Currency();
        }
        if (mTotalDesconto < Currency() || mTotalIliquido < Currency() || mTotalIva < Currency()) {
            mensagem = QStringLiteral("ERRO NO CALCULO DOS TOTAIS DO DOCUMENTO");
            return false;
        }
        db::Connection& cn = *mAdoPosto;
        const db::Recordset rs = cn.OpenRecordset(
            QStringLiteral("SELECT  SUM( BaseProd.PesoUnidProduto * BaseLinha.QuantLinhaDoc ) AS TotalPeso"
                           ", SUM( BaseProd.DimYProduto * BaseLinha.QuantLinhaDoc ) AS TotalArea"
                           ", SUM( BaseProd.DimZProduto * BaseLinha.QuantLinhaDoc ) AS TotalVolume"
                           ", SUM( BaseLinha.valComiLinhaDoc) AS TotalComissao FROM Documento AS D "
                           " INNER JOIN LinhaDocumento AS BaseLinha ON D.IdDocumento = BaseLinha.IdDocumento"
                           " INNER JOIN Produto AS BaseProd ON BaseLinha.IdProduto = BaseProd.IdProduto "
                           " GROUP BY D.IdDocumento  HAVING D.IdDocumento = %1")
                .arg(idDocumento));
        if (!rs.ok()) throw db::DbError(-1, rs.error());
        const auto soma = [&](const char* c) {
            return rs.Eof() ? Currency() : DV2004RotinasBase::TextoParaMoeda(rs.Text(QString::fromLatin1(c)));
        };
        QString sql = QStringLiteral("UPDATE Documento SET PesoTotDoc =  %1, AreaTotDoc = %2, VolTotDoc = %3, TotalComiDoc = %4, PagasComiDoc = 0 ")
                          .arg(num(soma("TotalPeso")), num(soma("TotalArea")), num(soma("TotalVolume")), num(soma("TotalComissao")));
        for (int i = 1; i <= 4; ++i) sql += QStringLiteral(", Iva%1 =  %2").arg(i).arg(num(g.taxa(i)));
        for (int i = 1; i <= 4; ++i) sql += QStringLiteral(", IncIva%1 =  %2").arg(i).arg(num(g.Incidencia(i)));
        for (int i = 1; i <= 4; ++i) sql += QStringLiteral(", ValIva%1 =  %2").arg(i).arg(num(g.valor(i)));
        sql += QStringLiteral(", TotDoc = %1, TotIli = %2, TotDesc = %3, TotIva = %4, IdRefDocumento = %5 WHERE IdDocumento = %6")
                   .arg(num(mTotalIliquido - mTotalDesconto + mTotalIva), num(mTotalIliquido), num(mTotalDesconto), num(mTotalIva))
                   .arg(maiorOrigem)
                   .arg(idDocumento);
        executaSql(cn, sql);
        totalGravado = mTotalIliquido - mTotalDesconto + mTotalIva;
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("REGISTAR LINHAS : ") + descricaoErro(e);
        return false;
    }
}

bool VendaRecolha::LimparPedidosMesa(const QString& codConta, QString& mensagem)
{
    db::Connection& cn = *mAdoPosto;
    const QString conta = SQLTexto(codConta);
    try {
        if (pagParcial) {
            for (const clsLinhasDoc::Linha& l : linhasDoc.linhas)
                executaSql(cn, QStringLiteral("UPDATE MesaPedidoLinha SET QtArtLinPM = QtArtLinPM - %1 WHERE IdLinPM = %2").arg(num(l.quantidade)).arg(l.idLinPM));
            executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = %1 AND QtArtLinPM = 0 ").arg(conta));
            executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha  WHERE CodMesa IN (  SELECT CodMesa  FROM MesaPedidoLinha  GROUP BY CodMesa "
                                       " HAVING CodMesa = %1 AND Min(MsgLinPM) = 1) ")
                            .arg(conta));
        } else {
            executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha  WHERE CodMesa = ") + conta);
        }
        executaSql(cn, QStringLiteral("DELETE FROM MesaEntidade WHERE CodMesa = ") + conta);
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("LIMPAR PEDIDOS (%1)").arg(descricaoErro(e));
        return false;
    }
}

bool VendaRecolha::MarcarEmissaoConta(const QString& codConta, qint32 idDocumento, QString& mensagem)
{
    db::Connection& cn = *mAdoPosto;
    const QString conta = SQLTexto(codConta);
    try {
        executaSql(cn, QStringLiteral("DELETE FROM MesaPedidoLinha  WHERE CodMesa = %1 AND MsgLinPM = 1 ").arg(conta));
        if (executaSql(cn, QStringLiteral("UPDATE MesaPedidoLinha SET IdDocumento = %1 WHERE CodMesa = %2 AND IdDocumento = 0 ").arg(idDocumento).arg(conta)) == 0) {
            mensagem = QStringLiteral("Não existiam linhas para colocar na GUIA");
            return false;
        }
        // Each order line takes the bill line made from it (the line keeps the order line's
        // id in IdLinOrigem until now); written as a correlated update both engines run.
        if (executaSql(cn, QStringLiteral("UPDATE MesaPedidoLinha SET IdLinhaDoc = (SELECT MAX(L.IdLinhaDoc) FROM LinhaDocumento AS L "
                                       "WHERE L.IdDocumento = MesaPedidoLinha.IdDocumento AND L.IdLinOrigem = MesaPedidoLinha.IdLinPM) "
                                       "WHERE CodMesa = %1 AND IdDocumento = %2 AND EXISTS (SELECT 1 FROM LinhaDocumento AS L "
                                       "WHERE L.IdDocumento = MesaPedidoLinha.IdDocumento AND L.IdLinOrigem = MesaPedidoLinha.IdLinPM)")
                                .arg(conta)
                                .arg(idDocumento))
            == 0) {
            mensagem = QStringLiteral("Documento sem linhas associadas à mesa");
            return false;
        }
        executaSql(cn, QStringLiteral("UPDATE LinhaDocumento SET IdLinOrigem = 0 WHERE IdDocumento = %1 AND EXISTS (SELECT 1 FROM MesaPedidoLinha AS M "
                                   "WHERE M.IdDocumento = LinhaDocumento.IdDocumento AND M.CodMesa = %2)")
                        .arg(idDocumento)
                        .arg(conta));
        return true;
    } catch (const std::exception& e) {
        mensagem = QStringLiteral("MARCAR EMISSÃO CONTA(%1)").arg(descricaoErro(e));
        return false;
    }
}
