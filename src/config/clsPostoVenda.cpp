/*
 * Gives a sale point's settings their starting values, derives the names of its files, and answers
 * questions that need a range check or a fallback. The constructor runs IniciarValores, which ends
 * by setting the index to -1, so the file names return to the base ones; an index chosen for a
 * numbered configuration must be set after it. The lookups further down read the members as they
 * stand at the time of the call.
 */
#include "config/clsPostoVenda.h"

#include "base/Servicos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "platform/VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFont>

namespace {

// The top bit marks a system colour by index, as in OLE colours, apart from a plain colour value.
// sys(15) is 0x8000000F, which is -2147483633 as a signed number, so these colours are negative.
constexpr int32_t sys(int n) { return int32_t(0x80000000u | uint32_t(n)); }

// Colours 1 to 70 of a new sale point.
constexpr std::array<int32_t, 71> kCores = {
    0,
    sys(2), 65535, sys(5), 255, sys(15), sys(18), sys(15), sys(18), sys(1), sys(15),       // 1-10
    sys(18), sys(1), sys(15), sys(18), 255, sys(15), sys(18), sys(5), sys(16), sys(16),     // 11-20
    sys(16), sys(16), sys(14), sys(14), sys(14), sys(14), sys(5), sys(5), sys(5), sys(5),   // 21-30
    12957357, 6571566, 6571566, 12957357, 16711680, sys(18), 12957357, sys(18), 16777215,   // 31-39
    6571566,                                                                                // 40
    sys(17), 12957357, 12957357, 6571566, 6571566, 12957357, 6571566, 12957357, 255,        // 41-49
    12957357,                                                                               // 50
    12957357, 6571566, 12957357, sys(3), sys(18), sys(3), sys(18), sys(1), sys(18), sys(3), // 51-60
    sys(18), sys(18), sys(18), sys(18), sys(18), 0, 0, sys(1), sys(5), sys(18),             // 61-70
};

} // namespace

clsPostoVenda::clsPostoVenda()
{
    IniciarValores();
}

clsPostoVenda::~clsPostoVenda() = default;

QString clsPostoVenda::PastaPadrao()
{
    // An empty folder setting falls back on the executable's folder, which Qt can tell only once
    // the application object exists. Before that the result is empty.
    const QString& p = DV2004RotinasBase::Valores().PastaPrograma;
    if (p.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return p;
}

int32_t clsPostoVenda::CorTouchPadrao(int i)
{
    // Slot 0 is a filler that lets the colour number serve as the index: 4 gives 255, 71 gives 0.
    // Some valid colours are 0 too, so a 0 does not prove the number was out of range.
    return i >= 0 && i <= 70 ? kCores[size_t(i)] : 0;
}

// Turns an index with lower bound lo into a zero-based one, and throws the Visual Basic subscript
// error outside the bounds: idx(3, 1, 6) gives 2, idx(7, 1, 6) throws.
int clsPostoVenda::idx(int i, int lo, int hi)
{
    if (i < lo || i > hi)
        throw platform::VbError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return i - lo;
}

void clsPostoVenda::IniciarValores()
{
    // Members not set here keep their value across a re-read of the file.
    m_PageByPage = false;
    m_CodeATUsa = false;
    m_CodeATObriga = false;
    m_DocVDE = 0;
    m_EditarLinha = false;
    m_PrefixoCodBar = 0;
    m_OldProduto = false;
    m_OldCliente = false;
    m_PagDirectoON = true;
    m_RapidosValida = false;
    m_Rapidos.clear();
    m_TextoGrupo = QStringLiteral(">>>>>>");
    m_BtGrupoAtalho = false;
    m_TempoEnvioAT = 30;
    m_EnviaGuiaAT = false;
    m_FiltroSTCliente = 0;
    m_Forca274 = false;
    // Must be false whenever m_PagamentoSel is -1, the rule setPagamentoSel keeps. Both members
    // are written directly in this method, so the rule is kept by hand.
    m_Multipagamento = false;
    m_CodCliInf.clear();
    m_CodCliSup.clear();
    m_DescontosModoKV_OFF = false;
    m_PrecoDescCliente = false;
    m_QtNegativa = false;
    m_VisorExternoNum = 1;
    m_VisorExternoUsa = false;
    m_DivContaSepararIVA = true;
    m_IgnoraDataCaixa = false;
    m_MostraCfgIVA = false;
    m_LarguraConta = 100;
    m_InventarioID = 0;
    m_InventarioON = false;
    m_EstrelaON = true;
    m_PodeMinimizar = false;
    m_UsaEquipMesa = false;
    m_NIFDirecto = false;
    m_CodAutoCli = false;
    m_CodAutoProd = false;
    m_SuspendePC = false;
    m_OpPOS = false;
    m_POSLigado = false;
    m_NotasSubDE = false;
    m_UsoLotesOFF = false;
    m_UsoEcraQTOFF = false;
    m_NotasProduto = false;
    m_OrdemLotes = 0;
    m_ReciboID = 0;
    m_ReciboBotao = false;
    m_ReciboImpressora = QStringLiteral("IMPRESSORA");
    m_ReciboModelo = QStringLiteral("DOSCCREC1");
    m_TrocaBotao = false;
    m_TrocaImpressora = QStringLiteral("IMPRESSORA");
    m_TrocaModelo = QStringLiteral("DOSDOSTR");
    m_TemplateBTTeclado = QStringLiteral("BTKV_TT01.3bt");
    m_AutorizaDescontos = false;
    // The euro sign and the space after it are inside quotes in the mask, so they are printed as
    // they are after the number.
    m_ValorMesaFormato = QStringLiteral("#,##0.00\"\u20AC \"");
    m_TemplateBTAtalhos = QStringLiteral("BTKV_AT01.3bt");
    m_TemplateBTProdutos = QStringLiteral("BTKV_PR01.3bt");
    m_TemplateBTMesas = QStringLiteral("BTKV_ME01.3bt");
    m_TemplateBTMenus = QStringLiteral("BTKV_MM01.3bt");
    m_TemplateBTGerais = QStringLiteral("BTKV_BT01.3bt");
    m_VerV2012 = false;
    m_VerImagensMesa = true;
    m_VerImagensProduto = true;
    m_ListaDinamicaP = false;
    m_ImpGuiaAnulada = true;
    m_SaltaParaMesas = true;
    m_MesaValorInferior = 180;
    m_MesaValorLargura = 1000;
    m_MesaValorAltura = 315;
    m_MesaValorEuro = true;
    m_MesaValor = false;
    m_MesaValorZero = false;
    m_ForcaIVAPvp = true;
    m_BT_BorderVisible.fill(false);
    m_BT_Depth.fill(1);
    m_TecladoSimbPretos = true;
    m_EstafetaImp = false;
    m_CodServer.clear();
    m_PathCmdPDA.clear();
    m_UsoReceptor = false;
    m_TimeMsg = 15;
    m_VerExistencia = true;
    m_CodigoMesaFixa = QStringLiteral("BALCÃO");
    m_UsoEntProducao = false;
    m_TpDesignBtProd = 0;
    m_BloqBtGaveta = false;
    // False does not free the button by itself: BloquearBotaoConta then decides from the dates and
    // the account.
    m_BloqBtConta = false;
    m_ComoMensagem = 0;
    m_MesaFormato = QStringLiteral("$T $D");
    m_BackupSempre = false;
    m_Shutdown = 0;
    m_Backup = 0;
    m_DesenhoMesas = false;
    m_ConfirmaQuantidade = 0;
    m_ImpressaoAuto = true;
    m_ImpressaoAutoValor = Currency(0);
    m_TecladoNum = 0;
    m_UsaPedidos = true;
    m_UsaMesas = true;
    m_OpcaoBTLast = 1;
    m_ContaEsquerda = false;
    m_DisplayActivo = false;
    m_IgnoraFechocaixa = true;
    // These lists are numbered from 1 and indexed directly, so slot 0 is not touched.
    for (int i = 1; i <= 6; ++i) {
        m_RelUser[size_t(i)].clear();
        m_RelNome[size_t(i)].clear();
        m_RelMenu[size_t(i)].clear();
    }
    m_TemArmazens = true;
    m_LinhasBloqueadas = false;
    m_TotalTipoImpressao = 0;
    m_CfgVisorPos = 0;
    m_CfgMesa = true;
    m_EspacoVert.fill(30);
    m_EspacoHoriz.fill(30);
    m_Efeito3D.fill(2);
    m_Contorno[0] = m_Contorno[1] = m_Contorno[2] = 4;
    m_ProdutoImgText = false;
    m_MesaImgText = false;
    m_Estilo = 0;
    m_Maximizar = false;
    m_PagamentoSel = -1;
    m_TipoDocSel = 0;
    m_ConfirmaFecho = false;
    m_ConfirmaDivisao = false;
    m_AutoRefreshMesa = false;
    m_MostraPrecos = false;
    m_ControloMesa = false;
    m_PedidosManuais = false;
    m_Visto1 = 0;
    m_Visto2 = 0;
    m_DiasEncomendas = 30;
    m_DiasDocumentos = 1;
    m_DiasSessao = 1;
    // Copies the whole table, filler included. Colours changed later in m_CorTouch leave the
    // defaults given by CorTouchPadrao as they were.
    m_CorTouch = kCores;
    for (size_t i = 0; i <= 10; ++i) {
        m_TipoDocSAFT[i] = -1;
        m_TipoDocMovTes[i] = false;
        m_TipoDocCodigo[i].clear();
        m_TipoDocID[i] = 0;
    }
    m_AbreSempre = false;
    for (auto& m : m_ModeloLocal)
        m.clear();
    m_ScrSaverTime = 0;
    m_ScrSaverEnabled = false;
    m_FchCaixaID = 0;
    m_FchCaixaCodigo.clear();
    m_AbtCaixaID = 0;
    m_AbtCaixaCodigo.clear();
    m_Operacional = false;
    m_CaixaCentralID = 0;
    m_CaixaID = 0;
    m_CaixaCodigo.clear();
    m_SeriePropria.clear();
    m_CaixaCentralCodigo.clear();
    m_EntidadeCodigo.clear();
    m_ArmazemCodigo.clear();
    m_RefInterna.clear();
    m_Expedicao.clear();
    m_LocalDescarga.clear();
    m_TipoPreco = -1;
    m_ArmazemID = 0;
    m_VendedorID = 0;
    m_EntidadeID = 0;
    m_NomeConfig = QStringLiteral("BASE");
    // Goes through the setter because the six file names hang on the index; writing the member
    // alone would leave the names of the configuration used before.
    setIndiceConfig(-1);
}

void clsPostoVenda::setIndiceConfig(int16_t v)
{
    m_IndiceConfig = v;
    // Only a positive index gives a suffix, padded to at least two digits: 3 gives "CFGPOSTO03",
    // 12 gives "CFGPOSTO12", while 0 and -1 both give "CFGPOSTO". The names carry no extension.
    const QString suf = v > 0 ? QStringLiteral("%1").arg(int(v), 2, 10, QLatin1Char('0')) : QString();
    m_FileCfg = QStringLiteral("CFGPOSTO") + suf;
    m_FileMesas = QStringLiteral("CFGME") + suf;
    m_FileProduto = QStringLiteral("CFGTX") + suf;
    m_FileListaMesas = QStringLiteral("CFGLME") + suf;
    m_FileListaProdutos = QStringLiteral("CFGLTX") + suf;
    m_FileDesenhoMesas = QStringLiteral("CFGPAG") + suf;
}

void clsPostoVenda::setPagamentoSel(int16_t v)
{
    m_PagamentoSel = v;
    // With no payment chosen there can be no split over several. Choosing one leaves the flag
    // alone, so it has to be set separately.
    if (v == -1)
        m_Multipagamento = false;
}

QString clsPostoVenda::RapidosLista(int i) const
{
    // Positions count from 1. Outside the list the answer is an empty text, not the error idx
    // would throw, so callers may ask for positions that were never filled.
    if (i < 1 || i > m_Rapidos.size())
        return {};
    return m_Rapidos.at(i - 1);
}

// A path made only of spaces counts as none.
bool clsPostoVenda::TemCmdPDA() const { return !m_PathCmdPDA.trimmed().isEmpty(); }
// IniciarValores does not reset m_AppExterna, so this answer can outlast a re-read.
bool clsPostoVenda::TemAppExterna() const { return !m_AppExterna.trimmed().isEmpty(); }

QString clsPostoVenda::caminhoPrograma(const QString& name) const
{
    // QDir joins a relative name to the folder but returns an absolute one unchanged. The file
    // need not exist.
    return QDir(Pasta()).filePath(name);
}

QString clsPostoVenda::colunaEstado(int16_t flag)
{
    // Gives a piece of text for a query: 3 gives "ST3Produto", and 0 gives the constant "0", which
    // can stand where the column name would.
    return flag != 0 ? QStringLiteral("ST%1Produto").arg(flag) : QStringLiteral("0");
}

QString clsPostoVenda::LetraNome(int i) const
{
    // An index outside 0 to 4 throws. A blank name falls back on the sale screen's font, then on
    // the application's font, and at last on an empty text.
    const QString& n = m_LetraNome[size_t(idx(i, 0, 4))];
    if (!n.trimmed().isEmpty())
        return n;
    const QString ecra = base::servicos().fonteEcraVenda();
    if (!ecra.trimmed().isEmpty())
        return ecra;
    // QGuiApplication::font() needs a graphical application; in a console run, or with no
    // application object, the cast gives null and the call is skipped.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::font().family();
    return {};
}

bool clsPostoVenda::BloquearBotaoConta() const
{
    if (m_BloqBtConta)
        return true;
    // Whatever goes wrong while the dates or the account are read counts as blocked.
    try {
        const QDate sessao = base::servicos().dataSessao();
        const QDate cert = config::configBase().DtCertificacao();
        // Without this test an invalid session date, which Qt sorts before valid ones, would leave
        // the button free.
        if (!sessao.isValid() || !cert.isValid())
            return true;
        // A session before the certification date leaves the button free and ContaID is not
        // called. From that date on, an identifier of 0 or less blocks it and a positive one frees
        // it.
        return sessao >= cert && ContaID(sessao) <= 0;
    } catch (...) {
        return true;
    }
}

int16_t clsPostoVenda::CountProdutoDC() const
{
    int16_t n = 0;
    // Counts only up to the first slot without a positive identifier: 12, 7, 0, 9, 0 gives 2. The
    // slots must therefore be filled from the start without gaps. The bound is tested first, so a
    // full set of five stops before a read past the end.
    for (size_t i = 0; i < 5 && m_IdProduto[i] > 0; ++i)
        ++n;
    return n;
}
