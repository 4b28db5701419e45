// The settings file of a sale-point configuration (CFGPOSTO*.txt): key=value lines in
// Windows-1252 with CR LF, read whole by ReadFileCFG and written whole by EscreveDadosCFG.
#include "config/clsPostoVenda.h"
#include "base/RotinasDialogos.h"

#include "base/DialogService.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/TextFile.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

using Get = std::function<QString(const clsPostoVenda&)>;
using Set = std::function<void(clsPostoVenda&, const QString&)>;

struct Chave {
    QString nome;
    Get escrever; // nullptr: read, never written
    Set ler;
};

// ---- written forms ----------------------------------------------------------------

QString decimal(QString s)
{
    return s.replace(u'.', platform::regional().decimalSeparator);
}

// Up to seven significant digits, the regional decimal separator, exponent for very large or
// very small values.
QString numero(float v)
{
    QString s = QString::number(double(v), 'g', 7);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // "1e+07" -> "1E+07"
        QString exp = s.mid(e + 1);
        const QChar sign = exp.at(0);
        exp = exp.mid(1);
        while (exp.size() < 2)
            exp.prepend(u'0');
        s = s.left(e) + u'E' + sign + exp;
    }
    return decimal(s);
}

QString impresso(const QString& n) { return n.startsWith(u'-') ? n + u' ' : u' ' + n + u' '; }
QString impresso(long long v) { return impresso(QString::number(v)); }
QString impresso(float v) { return impresso(numero(v)); }
QString bandeira(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString bandeiraImpressa(bool v) { return v ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "); }
QString bandeiraBranco(bool v) { return v ? QStringLiteral(" 1") : QStringLiteral(" 0"); }
QString bandeiraInversa(bool v) { return v ? QStringLiteral("0") : QStringLiteral("1"); }
QString montante(Currency v) { return platform::Format(v, QStringLiteral("##0.0000")); }

// ---- read forms ------------------------------------------------------------------------

// Blanks only: tabs stay.
QString aparado(const QString& v)
{
    qsizetype a = 0, b = v.size();
    while (a < b && v.at(a) == u' ')
        ++a;
    while (b > a && v.at(b - 1) == u' ')
        --b;
    return v.mid(a, b - a);
}

double inteiroArredondado(const QString& v, double lo, double hi)
{
    const double d = std::nearbyint(platform::Val(v)); // halves to the even neighbour
    if (!(d >= lo && d <= hi))
        throw platform::VbError::overflow();
    return d;
}

int16_t inteiro(const QString& v) { return int16_t(inteiroArredondado(v, -32768.0, 32767.0)); }
int32_t longo(const QString& v) { return int32_t(inteiroArredondado(v, -2147483648.0, 2147483647.0)); }

float simples(double d)
{
    if (std::fabs(d) > double(FLT_MAX))
        throw platform::VbError::overflow();
    return float(d);
}

Currency textoParaMoeda(const QString& v) { return DV2004RotinasBase::TextoParaMoeda(v); }

// Numbers are written with the regional decimal separator, so a decimal comma is read back
// as one (the classic reader dropped the fraction of every number but three).
float numeroLido(QString v)
{
    const qsizetype c = v.indexOf(u',');
    if (c >= 0)
        v[c] = u'.';
    return simples(platform::Val(v));
}
float numeroVirgula(const QString& v) { return simples(textoParaMoeda(v).toDouble()); }
bool flag(const QString& v) { return platform::Val(v) == 1.0; }
bool flagInversa(const QString& v) { return platform::Val(v) == 0.0; }

// ---- the key table, in the order the file is written --------------------------------------

#define K_TXT(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return QString(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(aparado(v)); }}
#define K_TXTI(k, get, set, i) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return o.get(i); }, [](clsPostoVenda& o, const QString& v) { o.set(i, aparado(v)); }}
#define K_RAW(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return QString(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(v); }}
#define K_PINT(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return impresso((long long)o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(inteiro(v)); }}
#define K_PNUM(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return impresso(float(o.get)); }, [](clsPostoVenda& o, const QString& v) { o.set(numeroLido(v)); }}
#define K_PFLAG(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return bandeiraImpressa(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(flag(v)); }}
#define K_PFLAGI(k, get, set, i) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return bandeiraImpressa(o.get(i)); }, [](clsPostoVenda& o, const QString& v) { o.set(i, flag(v)); }}
#define K_FLAG(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return bandeira(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(flag(v)); }}
#define K_IFLAG(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return bandeiraInversa(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(flagInversa(v)); }}
#define K_INT(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return QString::number(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(inteiro(v)); }}
#define K_LONG(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return QString::number(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(longo(v)); }}
#define K_NUM(k, get, set) Chave{QStringLiteral(k), [](const clsPostoVenda& o) { return numero(o.get); }, [](clsPostoVenda& o, const QString& v) { o.set(numeroLido(v)); }}

std::vector<Chave> criarChaves()
{
    std::vector<Chave> c;
    auto add = [&](Chave k) { c.push_back(std::move(k)); };

    // Document codes: slot 0, 1-4, 10, 5-8, 11 (slot 9 has no key).
    add(K_TXTI("DOCUMENTO", TipoDocCodigo, setTipoDocCodigo, 0));
    add(K_TXTI("DOCUMENTOADIC1", TipoDocCodigo, setTipoDocCodigo, 1));
    add(K_TXTI("DOCUMENTOADIC2", TipoDocCodigo, setTipoDocCodigo, 2));
    add(K_TXTI("DOCUMENTOADIC3", TipoDocCodigo, setTipoDocCodigo, 3));
    add(K_TXTI("DOCUMENTOADIC4", TipoDocCodigo, setTipoDocCodigo, 4));
    add(K_TXTI("DOCUMENTOADIC5", TipoDocCodigo, setTipoDocCodigo, 10));
    add(K_TXTI("DOCUMENTOADIC6", TipoDocCodigo, setTipoDocCodigo, 5));
    add(K_TXTI("DOCUMENTOADIC7", TipoDocCodigo, setTipoDocCodigo, 6));
    add(K_TXTI("DOCUMENTOADIC8", TipoDocCodigo, setTipoDocCodigo, 7));
    add(K_TXTI("DOCUMENTOADIC9", TipoDocCodigo, setTipoDocCodigo, 8));
    add(K_TXTI("DOCUMENTOADIC11", TipoDocCodigo, setTipoDocCodigo, 11));
    add(K_TXT("ENTIDADE", EntidadeCodigo(), setEntidadeCodigo));
    add(K_TXT("ARMAZEM", ArmazemCodigo(), setArmazemCodigo));
    add(K_PINT("PRECO", TipoPreco(), setTipoPreco));
    add(K_TXT("CAIXA", CaixaCodigo(), setCaixaCodigo));
    add(K_TXT("CAIXA_CENTRAL", CaixaCentralCodigo(), setCaixaCentralCodigo));
    add(K_PFLAG("CAIXA_STOP", BloqPagamento(), setBloqPagamento));
    add(K_PFLAG("NAO_FECHA_CX", IgnoraFechocaixa(), setIgnoraFechocaixa));
    add(K_TXTI("MOV_GERAL", PagamentoCod, setPagamentoCod, 0));
    add(K_TXTI("MOV_GERAL1", PagamentoCod, setPagamentoCod, 1));
    add(K_TXTI("MOV_GERAL2", PagamentoCod, setPagamentoCod, 2));
    add(K_TXTI("MOV_GERAL3", PagamentoCod, setPagamentoCod, 3));
    add(K_TXTI("MOV_GERAL4", PagamentoCod, setPagamentoCod, 4));
    add(K_TXTI("MOV_GERAL5", PagamentoCod, setPagamentoCod, 5));
    add(K_TXT("MOV_ABERTURA", AbtCaixaCodigo(), setAbtCaixaCodigo));
    add(K_TXT("MOV_FECHO", FchCaixaCodigo(), setFchCaixaCodigo));
    add(K_TXT("MOV_REFORCO", RefCaixaCodigo(), setRefCaixaCodigo));
    add(K_TXT("MOV_TROCOS", TrcCaixaCodigo(), setTrcCaixaCodigo));
    add(K_TXT("MOV_SANGRIA", SgrCaixaCodigo(), setSgrCaixaCodigo));
    add(K_TXT("MOV_COMPRA", CmpCaixaCodigo(), setCmpCaixaCodigo));
    add(K_TXT("CATEGORIA", CategoriaCodigo(), setCategoriaCodigo));
    add(K_TXT("CENTROCUSTO", CCustoCodigo(), setCCustoCodigo));
    add(K_PINT("STOCK", StockNegativo(), setStockNegativo));
    add(K_RAW("INTERNA", RefInterna(), setRefInterna));
    add(K_RAW("EXPEDICAO", Expedicao(), setExpedicao));
    add(K_RAW("DESCARGA", LocalDescarga(), setLocalDescarga));
    add(K_TXTI("MODELO1", TipoDocModelo, setTipoDocModelo, 0));
    add(K_TXT("MODELO2", ModeloSenha(), setModeloSenha));
    add(K_TXT("MODELO4", BTTotalModelo(), setBTTotalModelo));
    add(K_TXTI("IMPRIMIR1", TipoDocImprimir, setTipoDocImprimir, 0));
    add(K_TXT("IMPRIMIR2", ImprimirSenha(), setImprimirSenha));
    add(K_TXT("IMPRIMIR4", BtTotalImprimir(), setBtTotalImprimir));
    add(K_TXT("MODELO_M", ModeloMovimento(), setModeloMovimento));
    add(K_TXT("MODELO_R", ModeloResumo(), setModeloResumo));
    add(K_TXT("MODELO_F", ModeloFecho(), setModeloFecho));
    add(K_TXT("MODELO_A", ModeloAbertura(), setModeloAbertura));
    add(K_TXT("MODELO_G", ModeloGaveta(), setModeloGaveta));
    add(K_TXT("IMPRIMIR_M", ImprimirMovimento(), setImprimirMovimento));
    add(K_TXT("IMPRIMIR_R", ImprimirResumo(), setImprimirResumo));
    add(K_TXT("IMPRIMIR_F", ImprimirFecho(), setImprimirFecho));
    add(K_TXT("IMPRIMIR_A", ImprimirAbertura(), setImprimirAbertura));
    add(K_PINT("PR_LIN", ProdutoLinhas(), setProdutoLinhas));
    add(K_PINT("PR_COL", ProdutoColunas(), setProdutoColunas));
    add(K_TXTI("PR_IMG", NomeImg, setNomeImg, 0));
    add(K_TXTI("GR_IMG", NomeImg, setNomeImg, 4));
    add(Chave{QStringLiteral("PR_FONTSIZE"), [](const clsPostoVenda& o) { return impresso(o.LetraSize(0)); },
              [](clsPostoVenda& o, const QString& v) { o.setLetraSize(0, numeroVirgula(v)); }});
    add(Chave{QStringLiteral("PR_FONTBOLD"), [](const clsPostoVenda& o) { return bandeiraBranco(o.LetraBold(0)); },
              [](clsPostoVenda& o, const QString& v) { o.setLetraBold(0, flag(v)); }});
    add(K_TXTI("PR_FONT", LetraNome, setLetraNome, 0));
    add(K_PINT("ME_LIN", MesaLinhas(), setMesaLinhas));
    add(K_PINT("ME_COL", MesaColunas(), setMesaColunas));
    add(K_TXTI("ME_IMG", NomeImg, setNomeImg, 1));
    add(Chave{QStringLiteral("ME_FONTSIZE"), [](const clsPostoVenda& o) { return impresso(o.LetraSize(1)); },
              [](clsPostoVenda& o, const QString& v) { o.setLetraSize(1, numeroVirgula(v)); }});
    add(Chave{QStringLiteral("ME_FONTBOLD"), [](const clsPostoVenda& o) { return bandeiraBranco(o.LetraBold(1)); },
              [](clsPostoVenda& o, const QString& v) { o.setLetraBold(1, flag(v)); }});
    add(K_TXTI("ME_FONT", LetraNome, setLetraNome, 1));
    add(K_PFLAG("ME_ET", MesaValor(), setMesaValor));
    add(K_PFLAG("ME_ETZ", MesaValorZero(), setMesaValorZero));
    add(K_PFLAG("ME_ETE", MesaValorEuro(), setMesaValorEuro));
    add(K_PNUM("ME_ETA", MesaValorAltura(), setMesaValorAltura));
    add(K_PNUM("ME_ETL", MesaValorLargura(), setMesaValorLargura));
    add(K_PNUM("ME_ETI", MesaValorInferior(), setMesaValorInferior));
    add(K_FLAG("BALANCA", BalancaActiva(), setBalancaActiva));
    add(K_INT("SCR_TIME", ScrSaverTime(), setScrSaverTime));
    add(K_FLAG("SCR_ENABLED", ScrSaverEnabled(), setScrSaverEnabled));
    add(K_TXTI("LOCAL1", ModeloLocal, setModeloLocal, 1));
    add(K_TXTI("LOCAL2", ModeloLocal, setModeloLocal, 2));
    add(K_TXTI("LOCAL3", ModeloLocal, setModeloLocal, 3));
    add(K_TXTI("LOCAL4", ModeloLocal, setModeloLocal, 4));
    add(K_TXTI("LOCAL5", ModeloLocal, setModeloLocal, 5));
    add(K_TXTI("LOCAL6", ModeloLocal, setModeloLocal, 6));
    add(K_TXTI("LOCAL7", ModeloLocal, setModeloLocal, 7));
    add(K_TXTI("LOCAL8", ModeloLocal, setModeloLocal, 8));
    add(K_TXTI("LOCAL9", ModeloLocal, setModeloLocal, 9));
    add(K_TXTI("LOCAL10", ModeloLocal, setModeloLocal, 10));
    add(K_FLAG("GAVETA", AbreSempre(), setAbreSempre));
    add(K_TXTI("MOD_DOC_AD1", TipoDocModelo, setTipoDocModelo, 1));
    add(K_TXTI("MOD_DOC_AD2", TipoDocModelo, setTipoDocModelo, 2));
    add(K_TXTI("MOD_DOC_AD3", TipoDocModelo, setTipoDocModelo, 3));
    add(K_TXTI("MOD_DOC_AD4", TipoDocModelo, setTipoDocModelo, 4));
    add(K_TXTI("MOD_DOC_AD5", TipoDocModelo, setTipoDocModelo, 10));
    add(K_TXTI("MOD_DOC_AD6", TipoDocModelo, setTipoDocModelo, 5));
    add(K_TXTI("MOD_DOC_AD7", TipoDocModelo, setTipoDocModelo, 6));
    add(K_TXTI("MOD_DOC_AD8", TipoDocModelo, setTipoDocModelo, 7));
    add(K_TXTI("MOD_DOC_AD9", TipoDocModelo, setTipoDocModelo, 8));
    add(K_TXTI("MOD_DOC_AD11", TipoDocModelo, setTipoDocModelo, 11));
    add(K_TXTI("MOD_IMP_AD1", TipoDocImprimir, setTipoDocImprimir, 1));
    add(K_TXTI("MOD_IMP_AD2", TipoDocImprimir, setTipoDocImprimir, 2));
    add(K_TXTI("MOD_IMP_AD3", TipoDocImprimir, setTipoDocImprimir, 3));
    add(K_TXTI("MOD_IMP_AD4", TipoDocImprimir, setTipoDocImprimir, 4));
    add(K_TXTI("MOD_IMP_AD5", TipoDocImprimir, setTipoDocImprimir, 10));
    add(K_TXTI("MOD_IMP_AD6", TipoDocImprimir, setTipoDocImprimir, 5));
    add(K_TXTI("MOD_IMP_AD7", TipoDocImprimir, setTipoDocImprimir, 6));
    add(K_TXTI("MOD_IMP_AD8", TipoDocImprimir, setTipoDocImprimir, 7));
    add(K_TXTI("MOD_IMP_AD9", TipoDocImprimir, setTipoDocImprimir, 8));
    add(K_TXTI("MOD_IMP_AD11", TipoDocImprimir, setTipoDocImprimir, 11));
    add(K_PFLAGI("IMP_DOC_AD1", TipoDocPrint, setTipoDocPrint, 1));
    add(K_PFLAGI("IMP_DOC_AD2", TipoDocPrint, setTipoDocPrint, 2));
    add(K_PFLAGI("IMP_DOC_AD3", TipoDocPrint, setTipoDocPrint, 3));
    add(K_PFLAGI("IMP_DOC_AD4", TipoDocPrint, setTipoDocPrint, 4));
    add(K_PFLAGI("IMP_DOC_AD6", TipoDocPrint, setTipoDocPrint, 5));
    add(K_PFLAGI("IMP_DOC_AD7", TipoDocPrint, setTipoDocPrint, 6));
    add(K_PFLAGI("IMP_DOC_AD8", TipoDocPrint, setTipoDocPrint, 7));
    add(K_PFLAGI("IMP_DOC_AD9", TipoDocPrint, setTipoDocPrint, 8));
    // (the colour, button-style and panel families are written here: see escreverFamilias)
    add(Chave{QStringLiteral("IMP_TALAO"), [](const clsPostoVenda& o) { return bandeira(o.TipoDocPrint(0)); },
              [](clsPostoVenda& o, const QString& v) { o.setTipoDocPrint(0, flag(v)); }});
    add(K_INT("DIAS_ENC", DiasEncomendas(), setDiasEncomendas));
    add(K_INT("DIAS_DOC", DiasDocumentos(), setDiasDocumentos));
    add(K_INT("DIAS_SES", DiasSessao(), setDiasSessao));
    add(K_FLAG("PEDIDOS_MAN", PedidosManuais(), setPedidosManuais));
    add(K_FLAG("PEDIDOS_CTR", ControloMesa(), setControloMesa));
    add(K_INT("VISTO_1", Visto1(), setVisto1));
    add(K_INT("VISTO_2", Visto2(), setVisto2));
    add(K_FLAG("VER_PRECOS", MostraPrecos(), setMostraPrecos));
    add(K_FLAG("AUTO_MESA", AutoRefreshMesa(), setAutoRefreshMesa));
    add(K_TXTI("PROD_01", RefProduto, setRefProduto, 1));
    add(K_TXTI("PROD_02", RefProduto, setRefProduto, 2));
    add(K_TXTI("PROD_03", RefProduto, setRefProduto, 3));
    add(K_TXTI("PROD_04", RefProduto, setRefProduto, 4));
    add(K_TXTI("PROD_05", RefProduto, setRefProduto, 5));
    add(K_TXT("DOC_DC", DivContaDocCod(), setDivContaDocCod));
    add(K_TXT("ENT_DC", DivContaEntCod(), setDivContaEntCod));
    add(K_FLAG("DIVISAO_CTR", ConfirmaDivisao(), setConfirmaDivisao));
    add(K_FLAG("FECHAR_CTR", ConfirmaFecho(), setConfirmaFecho));
    add(K_FLAG("MAXIMIZAR", Maximizar(), setMaximizar));
    add(K_FLAG("CONTAESQ", ContaEsquerda(), setContaEsquerda));
    add(K_FLAG("BLOQ_CT", BloqBtConta(), setBloqBtConta));
    add(K_FLAG("BLOQ_GV", BloqBtGaveta(), setBloqBtGaveta));
    add(K_INT("DP_BT", TpDesignBtProd(), setTpDesignBtProd));
    add(K_INT("IMPLAST", OpcaoBTLast(), setOpcaoBTLast));
    add(K_FLAG("ME_IMG_TXT", MesaImgText(), setMesaImgText));
    add(K_FLAG("PROD_IMG_TXT", ProdutoImgText(), setProdutoImgText));
    add(K_INT("ESTILO", Estilo(), setEstilo));
    add(K_FLAG("ATALHOS", Atalhos(), setAtalhos));
    add(K_FLAG("DIR_ATALHOS", AtalhoDireita(), setAtalhoDireita));
    add(K_INT("LI_ATALHOS", AtalhoLinhas(), setAtalhoLinhas));
    add(K_NUM("LG_ATALHOS", AtalhoLargura(), setAtalhoLargura));
    add(K_TXTI("AT_IMG", NomeImg, setNomeImg, 2));
    add(K_TXTI("AT_FONT", LetraNome, setLetraNome, 2));
    add(Chave{QStringLiteral("AT_FONTSIZE"), [](const clsPostoVenda& o) { return numero(o.LetraSize(2)); },
              [](clsPostoVenda& o, const QString& v) { o.setLetraSize(2, numeroLido(v)); }});
    add(Chave{QStringLiteral("AT_FONTBOLD"), [](const clsPostoVenda& o) { return bandeira(o.LetraBold(2)); },
              [](clsPostoVenda& o, const QString& v) { o.setLetraBold(2, flag(v)); }});
    for (int i = 0; i < 3; ++i) {
        static const char* const nomes[] = {"PR_BORDER", "ME_BORDER", "AT_BORDER"};
        c.push_back(Chave{QString::fromLatin1(nomes[i]), [i](const clsPostoVenda& o) { return numero(o.Contorno(i)); },
                          [i](clsPostoVenda& o, const QString& v) { o.setContorno(i, numeroLido(v)); }});
    }
    add(K_FLAG("CFG_MESA", CfgMesa(), setCfgMesa));
    add(K_INT("CFG_VISOR_TOP", CfgVisorPos(), setCfgVisorPos));
    add(K_INT("IMP_CONTA_AUTO", TotalTipoImpressao(), setTotalTipoImpressao));
    add(K_FLAG("LIN_OFF", LinhasBloqueadas(), setLinhasBloqueadas));
    for (int i = 1; i <= 6; ++i) {
        c.push_back(Chave{QStringLiteral("REL_MNU_%1").arg(i), [i](const clsPostoVenda& o) { return o.RelMenu(i); },
                          [i](clsPostoVenda& o, const QString& v) { o.setRelMenu(i, aparado(v)); }});
        c.push_back(Chave{QStringLiteral("REL_FILE_%1").arg(i), [i](const clsPostoVenda& o) { return o.RelNome(i); },
                          [i](clsPostoVenda& o, const QString& v) { o.setRelNome(i, aparado(v)); }});
        c.push_back(Chave{QStringLiteral("REL_USR_%1").arg(i), [i](const clsPostoVenda& o) { return o.RelUser(i); },
                          [i](clsPostoVenda& o, const QString& v) { o.setRelUser(i, aparado(v)); }});
    }
    add(K_FLAG("VISOR_ON", DisplayActivo(), setDisplayActivo));
    add(K_FLAG("MESA_ON", UsaMesas(), setUsaMesas));
    add(K_FLAG("PEDIDO_ON", UsaPedidos(), setUsaPedidos));
    add(K_INT("TECLA_NUM", TecladoNum(), setTecladoNum));
    add(K_FLAG("IMP_AUTO_06", ImpressaoAuto(), setImpressaoAuto));
    add(Chave{QStringLiteral("IMP_AUTO_V06"), [](const clsPostoVenda& o) { return montante(o.ImpressaoAutoValor()); },
              [](clsPostoVenda& o, const QString& v) { o.setImpressaoAutoValor(textoParaMoeda(v)); }});
    add(K_INT("QT_CONF", ConfirmaQuantidade(), setConfirmaQuantidade));
    add(K_INT("MSG_P", ComoMensagem(), setComoMensagem));
    add(K_FLAG("DESENHO", DesenhoMesas(), setDesenhoMesas));
    add(K_INT("BAK", Backup(), setBackup));
    add(K_INT("STOP", Shutdown(), setShutdown));
    add(K_FLAG("BAKALL", BackupSempre(), setBackupSempre));
    add(K_RAW("ME_FT", MesaFormato(), setMesaFormato));
    add(K_RAW("ME_FIXA", CodigoMesaFixa(), setCodigoMesaFixa));
    add(K_FLAG("PR_IN", UsoEntProducao(), setUsoEntProducao));
    add(K_FLAG("V_EXI", VerExistencia(), setVerExistencia));
    add(K_FLAG("RPDA", UsoReceptor(), setUsoReceptor));
    add(K_INT("TMSG", TimeMsg(), setTimeMsg));
    add(K_TXT("APPE", AppExterna(), setAppExterna));
    add(K_TXT("MENE", MenuExterna(), setMenuExterna));
    add(K_TXT("CMDE", PathAppExterna(), setPathAppExterna));
    add(K_TXT("CPDA", PathCmdPDA(), setPathCmdPDA));
    add(K_TXT("COD_S", CodServer(), setCodServer));
    add(K_FLAG("ESTAF", EstafetaImp(), setEstafetaImp));
    add(K_FLAG("TESP", TecladoSimbPretos(), setTecladoSimbPretos));
    add(K_FLAG("IVAI", ForcaIVAPvp(), setForcaIVAPvp));
    add(K_IFLAG("SAL_MESA", SaltaParaMesas(), setSaltaParaMesas));
    add(K_IFLAG("I_G_ANU", ImpGuiaAnulada(), setImpGuiaAnulada));
    add(K_IFLAG("P_LDIN", ListaDinamicaP(), setListaDinamicaP));
    add(K_FLAG("V_2012", VerV2012(), setVerV2012));
    add(K_FLAG("V_IMGM", VerImagensMesa(), setVerImagensMesa));
    add(K_FLAG("V_IMGP", VerImagensProduto(), setVerImagensProduto));
    add(K_TXT("T_MENU", TemplateBTMenus(), setTemplateBTMenus));
    add(K_TXT("T_OPCAO", TemplateBTGerais(), setTemplateBTGerais));
    add(K_TXT("T_MESA", TemplateBTMesas(), setTemplateBTMesas));
    add(K_TXT("T_PROD", TemplateBTProdutos(), setTemplateBTProdutos));
    add(K_TXT("T_ATAL", TemplateBTAtalhos(), setTemplateBTAtalhos));
    add(K_TXT("T_TECL", TemplateBTTeclado(), setTemplateBTTeclado));
    add(K_TXT("ME_VFMT", ValorMesaFormato(), setValorMesaFormato));
    add(K_FLAG("DE_OK", AutorizaDescontos(), setAutorizaDescontos));
    add(K_TXT("TRO_MOD", TrocaModelo(), setTrocaModelo));
    add(K_TXT("TRO_IMP", TrocaImpressora(), setTrocaImpressora));
    add(K_FLAG("TRO_ACT", TrocaBotao(), setTrocaBotao));
    add(K_TXT("RE_MOD", ReciboModelo(), setReciboModelo));
    add(K_TXT("RE_IMP", ReciboImpressora(), setReciboImpressora));
    add(K_FLAG("RE_SIM", ReciboBotao(), setReciboBotao));
    add(K_LONG("RE_ID", ReciboID(), setReciboID));
    add(K_FLAG("LT_OFF", UsoLotesOFF(), setUsoLotesOFF));
    add(K_INT("LT_ORD", OrdemLotes(), setOrdemLotes));
    add(K_FLAG("PR_NOT", NotasProduto(), setNotasProduto));
    add(K_FLAG("PR_NSD", NotasSubDE(), setNotasSubDE));
    add(K_FLAG("QT_OFF", UsoEcraQTOFF(), setUsoEcraQTOFF));
    add(K_FLAG("POS_ON", POSLigado(), setPOSLigado));
    add(K_FLAG("OP_POS", OpPOS(), setOpPOS));
    add(K_FLAG("SUS_PC", SuspendePC(), setSuspendePC));
    add(K_FLAG("CL_AUT", CodAutoCli(), setCodAutoCli));
    add(K_TXT("CL_COD_INF", CodCliInf(), setCodCliInf));
    add(K_TXT("CL_COD_SUP", CodCliSup(), setCodCliSup));
    add(K_FLAG("PR_AUT", CodAutoProd(), setCodAutoProd));
    add(K_FLAG("DR_NIF", NIFDirecto(), setNIFDirecto));
    add(K_FLAG("CLI_M", UsaEquipMesa(), setUsaEquipMesa));
    add(K_FLAG("MINIMIZAR", PodeMinimizar(), setPodeMinimizar));
    add(K_FLAG("STAR", EstrelaON(), setEstrelaON));
    add(K_FLAG("IV_ON", InventarioON(), setInventarioON));
    add(K_LONG("IV_ID", InventarioID(), setInventarioID));
    add(K_INT("L_CNT", LarguraConta(), setLarguraConta));
    add(K_FLAG("CFG_IVA", MostraCfgIVA(), setMostraCfgIVA));
    add(K_FLAG("SPE_IVA", DivContaSepararIVA(), setDivContaSepararIVA));
    add(K_FLAG("NDT_CX", IgnoraDataCaixa(), setIgnoraDataCaixa));
    add(K_FLAG("VE_USA", VisorExternoUsa(), setVisorExternoUsa));
    add(K_INT("VE_NUM", VisorExternoNum(), setVisorExternoNum));
    add(K_FLAG("QT_NEG", QtNegativa(), setQtNegativa));
    add(K_FLAG("PR_CLI", PrecoDescCliente(), setPrecoDescCliente));
    add(K_FLAG("KV_DE_OFF", DescontosModoKV_OFF(), setDescontosModoKV_OFF));
    add(K_FLAG("PT_274", Forca274(), setForca274));
    add(K_INT("EX_CLI", FiltroSTCliente(), setFiltroSTCliente));
    add(K_FLAG("AT_GUI", EnviaGuiaAT(), setEnviaGuiaAT));
    add(K_INT("AT_ENV", TempoEnvioAT(), setTempoEnvioAT));
    add(K_FLAG("BT_GRP", BtGrupoAtalho(), setBtGrupoAtalho));
    add(K_TXT("TX_GRP", TextoGrupo(), setTextoGrupo));
    // One line per quick-access entry (see escrever); each line read appends one.
    add(Chave{QStringLiteral("LI_RPD"), nullptr, [](clsPostoVenda& o, const QString& v) { o.RapidosAdd(aparado(v)); }});
    add(K_FLAG("VL_RPD", RapidosValida(), setRapidosValida));
    add(K_FLAG("PG_GON", PagDirectoON(), setPagDirectoON));
    add(K_FLAG("CL_OLD", OldCliente(), setOldCliente));
    add(K_FLAG("PR_OLD", OldProduto(), setOldProduto));
    add(K_INT("PF_BAR", PrefixoCodBar(), setPrefixoCodBar));
    add(K_FLAG("ED_LIN", EditarLinha(), setEditarLinha));
    add(K_INT("VD_DOC", DocVDE(), setDocVDE));
    add(K_TXTI("PROD_06", RefProduto, setRefProduto, 6));
    add(K_FLAG("NL_CNT", MostraNLinConta(), setMostraNLinConta));
    add(K_FLAG("AT_USE", CodeATUsa(), setCodeATUsa));
    add(K_FLAG("AT_OBR", CodeATObriga(), setCodeATObriga));
    add(K_FLAG("PGBYPG", PageByPage(), setPageByPage));
    return c;
}

// Keys read but never written.
std::vector<Chave> criarChavesSoLeitura()
{
    std::vector<Chave> c;
    c.push_back(Chave{QStringLiteral("CARGA"), nullptr, [](clsPostoVenda& o, const QString& v) { o.setExpedicao(v); }});
    const std::pair<const char*, int> cores[] = {{"AT_COR_FUNDO", 16}, {"AT_COR_LETRA", 17}, {"AT_COR_SEL", 18}};
    for (auto [k, i] : cores)
        c.push_back(Chave{QString::fromLatin1(k), nullptr,
                          [i = i](clsPostoVenda& o, const QString& v) { o.setCorTouch(i, longo(v)); }});
    for (const char* k : {"MODELO3", "IMPRIMIR3", "DOCUMENTOADIC10"})
        c.push_back(Chave{QString::fromLatin1(k), nullptr, [](clsPostoVenda&, const QString&) {}});
    return c;
}

#undef K_TXT
#undef K_TXTI
#undef K_RAW
#undef K_PINT
#undef K_PNUM
#undef K_PFLAG
#undef K_PFLAGI
#undef K_FLAG
#undef K_IFLAG
#undef K_INT
#undef K_LONG
#undef K_NUM

const std::vector<Chave>& chaves()
{
    static const std::vector<Chave> c = criarChaves();
    return c;
}

// Named keys by their upper-case name.
const QHash<QString, const Chave*>& indiceChaves()
{
    static const QHash<QString, const Chave*> h = [] {
        static const std::vector<Chave> extra = criarChavesSoLeitura();
        QHash<QString, const Chave*> m;
        for (const auto* lista : {&chaves(), &extra})
            for (const Chave& k : *lista)
                m.insert(k.nome, &k);
        return m;
    }();
    return h;
}

// The key after which the families are written.
const QString kAntesFamilias = QStringLiteral("IMP_DOC_AD9");

void escreverFamilias(const clsPostoVenda& o, QStringList& out)
{
    for (int i = 1; i <= 70; ++i)
        out << QStringLiteral("COR_%1=%2").arg(i).arg(o.CorTouch(i));
    for (int i = 0; i <= 7; ++i) {
        out << QStringLiteral("BTB_%1=%2").arg(i).arg(bandeira(o.BT_BorderVisible(i)));
        out << QStringLiteral("BTD_%1=%2").arg(i).arg(o.BT_Depth(i));
    }
    for (int i = 0; i <= 4; ++i) {
        out << QStringLiteral("E3D_%1=%2").arg(i).arg(numero(o.Efeito3DGuardado(i)));
        out << QStringLiteral("EBV_%1=%2").arg(i).arg(numero(o.EspacoVertGuardado(i)));
        out << QStringLiteral("EBH_%1=%2").arg(i).arg(numero(o.EspacoHorizGuardado(i)));
    }
}

} // namespace

QString clsPostoVenda::CaminhoFicheiroCfg() const
{
    const QString nome = m_FileCfg.trimmed() + QStringLiteral(".txt");
    const QDir dir(Pasta());
    // Names are matched without regard to case, as on the workstations the files come from.
    const QStringList existentes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : existentes)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return dir.filePath(nome);
}

QStringList clsPostoVenda::LinhasCFG() const
{
    QStringList out;
    out.reserve(400);
    for (const Chave& k : chaves()) {
        if (!k.escrever) { // the quick-access list
            for (int i = 1; i <= RapidosConta(); ++i)
                out << k.nome + u'=' + RapidosLista(i);
            continue;
        }
        out << k.nome + u'=' + k.escrever(*this);
        if (k.nome == kAntesFamilias)
            escreverFamilias(*this, out);
    }
    return out;
}

void clsPostoVenda::LerLinhaCFG(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) {
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        try {
            struct Familia {
                const char* prefixo;
                int lo, hi;
            };
            static const Familia familias[] = {{"COR_", 1, 70}, {"E3D_", 0, 4}, {"BTB_", 0, 7},
                                               {"BTD_", 0, 7},  {"EBH_", 0, 4}, {"EBV_", 0, 4}};
            const Familia* fam = nullptr;
            for (const Familia& f : familias)
                if (key.startsWith(QLatin1String(f.prefixo))) { // exact case
                    fam = &f;
                    break;
                }
            if (fam) {
                const int i = inteiro(key.mid(4));
                if (i >= fam->lo && i <= fam->hi) {
                    switch (fam->prefixo[0]) {
                    case 'C': setCorTouch(i, longo(value)); break;
                    case 'B':
                        if (fam->prefixo[2] == 'B')
                            setBT_BorderVisible(i, flag(value));
                        else
                            setBT_Depth(i, inteiro(value));
                        break;
                    case 'E':
                        if (fam->prefixo[1] == '3')
                            setEfeito3D(i, numeroLido(value));
                        else if (fam->prefixo[2] == 'H')
                            setEspacoHoriz(i, numeroLido(value));
                        else
                            setEspacoVert(i, numeroLido(value));
                        break;
                    }
                }
            } else {
                const auto& h = indiceChaves();
                const auto it = h.constFind(key.toUpper());
                if (it != h.constEnd())
                    it.value()->ler(*this, value);
            }
        } catch (const platform::VbError& e) {
            DV2004RotinasBase::MostraErro(QStringLiteral("CARREGAR LINHAS DE CONFIGURAÇÃO"), e.number(), e.description());
            return;
        }
    }
    m_ImpressaoAuto = true;
    m_ImpressaoAutoValor = Currency(0);
}

bool clsPostoVenda::ReadFileCFG()
{
    const int16_t indice = m_IndiceConfig;
    const QString nome = m_NomeConfig;
    IniciarValores();
    setIndiceConfig(indice);
    m_NomeConfig = nome;

    const QString caminho = CaminhoFicheiroCfg();
    QString erro;
    const std::optional<QStringList> linhas = platform::TextFile::readLines(caminho, &erro);
    if (!linhas) {
        if (!QFileInfo::exists(caminho))
            erro = QStringLiteral("File not found");
        m_MsgErro = QStringLiteral("FALHA AO LER FICHEIRO DE CONFIGURAÇÕES.\r\n(") + erro + u')';
        return false;
    }
    // A CR alone also ends a line.
    for (const QString& l : *linhas)
        for (const QString& parte : l.split(u'\r'))
            LerLinhaCFG(parte);
    return true;
}

bool clsPostoVenda::EscreveDadosCFG()
{
    QByteArray bytes;
    for (const QString& l : LinhasCFG()) {
        bytes += platform::TextFile::encode(l);
        bytes += "\r\n";
    }
    // Written beside the old file and put in its place at the end, so a failed write leaves
    // the previous settings whole instead of a file cut short.
    QSaveFile f(CaminhoFicheiroCfg());
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        m_MsgErro = QStringLiteral("Configurações mal definidas.");
        return false;
    }
    return true;
}
