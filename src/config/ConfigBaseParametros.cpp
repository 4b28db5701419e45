// The parameter tables of the company configuration: ConfigParam (short values, at most 20
// characters) and ConfigBIG (long values, at most 500). Each key has one entry below, in
// the order the savers write the rows; the loader finds the same entries by key.
#include "db/RotinasEstrutura.h"
#include "crypto/cls2004Criptar.h"
#include "crypto/Cls2001Criptar.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/LeituraConfig.h"
#include "config/RotinasConfig.h"
#include "config/UtilizadorConfig.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Schema.h"

#include <QHash>
#include <functional>

namespace config {

using namespace leitura;

namespace {

struct Chave {
    QString nome;
    // The stored text of the property (what the saver turns into a literal).
    std::function<QString(const ConfigBase&)> valor;
    // Sets the property from the trimmed value (and the value as stored, for the two keys
    // that keep their blanks).
    std::function<void(ConfigBase&, const QString& aparado, const QString& bruto)> ler;
};

QString dataTexto(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A key of the form and member given; indexed ones take the index too.
#define K_TXT(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return c.M; }, [](ConfigBase& c, const QString& v, const QString&) { c.M = v; }}
#define K_FLG(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return flagTexto(c.M); }, [](ConfigBase& c, const QString& v, const QString&) { c.M = flag(v); }}
#define K_INT(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return QString::number(c.M); }, [](ConfigBase& c, const QString& v, const QString&) { c.M = inteiro(v); }}
#define K_LNG(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return QString::number(c.M); }, [](ConfigBase& c, const QString& v, const QString&) { c.M = longo(v); }}
#define K_SGI(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return sinal(c.M); }, [](ConfigBase& c, const QString& v, const QString&) { c.M = inteiro(v); }}
#define K_SGL(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return sinal(c.M); }, [](ConfigBase& c, const QString& v, const QString&) { c.M = longo(v); }}
#define K_AMT(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return c.M.toString(); }, [](ConfigBase& c, const QString& v, const QString&) { c.M = TextoParaMoeda(v); }}
#define K_DAT(K, M) Chave{QStringLiteral(K), [](const ConfigBase& c) { return dataTexto(c.M); }, [](ConfigBase& c, const QString& v, const QString&) { c.M = TextoParaData(v); }}
#define K_TXTI(K, M, I) Chave{QStringLiteral(K), [](const ConfigBase& c) { return c.M(I); }, [](ConfigBase& c, const QString& v, const QString&) { c.M.set(I, v); }}
#define K_FLGI(K, M, I) Chave{QStringLiteral(K), [](const ConfigBase& c) { return flagTexto(c.M(I)); }, [](ConfigBase& c, const QString& v, const QString&) { c.M.set(I, flag(v)); }}
#define K_INTI(K, M, I) Chave{QStringLiteral(K), [](const ConfigBase& c) { return QString::number(c.M(I)); }, [](ConfigBase& c, const QString& v, const QString&) { c.M.set(I, inteiro(v)); }}
#define K_LNGI(K, M, I) Chave{QStringLiteral(K), [](const ConfigBase& c) { return QString::number(c.M(I)); }, [](ConfigBase& c, const QString& v, const QString&) { c.M.set(I, longo(v)); }}

} // namespace

// Friend of ConfigBase: the key tables reach the private members through it.
struct ChavesConfig {
    static const std::vector<Chave>& param();
    static const QHash<QString, const Chave*>& indice();
};

const std::vector<Chave>& ChavesConfig::param()
{
    static const std::vector<Chave> chaves = [] {
        std::vector<Chave> k = {
            K_FLG("INFONEW", InfoNew),
            K_TXT("MARCA", Marca),
            K_TXTI("GAMA1", Gama, 0), K_TXTI("GAMA2", Gama, 1), K_TXTI("GAMA3", Gama, 2),
            K_TXTI("GAMA4", Gama, 3), K_TXTI("GAMA5", Gama, 4), K_TXTI("GAMA6", Gama, 5),
            K_TXTI("SERTEC1", Tecnicos, 0), K_TXTI("SERTEC2", Tecnicos, 1),
            K_TXT("SINAL", Sinalizacao),
            K_INT("IMPEXP", ImportExport),
            K_LNG("EXPNUM", ExportNum),
            K_INT("EXPTIPO", ExportTipo),
            K_AMT("IVA", IvaDefault),
            Chave{QStringLiteral("DEPTRF"), [](const ConfigBase& c) { return QString::number(c.DepTrf()); },
                  [](ConfigBase& c, const QString& v, const QString&) {
                      c.setDepTrf(qint16(inteiroEm(TextoParaMoeda(v).toDouble(), -32768, 32767)));
                  }},
            K_TXT("QTASS", TextoAssociado),
            K_TXTI("ST3PRD", StProd, 3), K_TXTI("ST4PRD", StProd, 4),
            K_INT("CARGA", MapaCarga),
            Chave{QStringLiteral("BARAUTO"), [](const ConfigBase& c) { return flagTexto(c.CodBarraAuto()); },
                  [](ConfigBase& c, const QString& v, const QString&) { c.setCodBarraAuto(flag(v) ? 1 : 0); }},
            K_INT("BARTAM", CodBarraDig),
            K_TXT("VERSAO", UltimaVersao),
            K_TXT("VE_QOR", QORVersao),
            K_FLG("LT", LotesUsa),
            K_FLG("LTDEVS", LotesDevSem),
            K_TXT("LTNOME", LotesNome),
            K_TXT("PR_S_QT", DocOutQt),
            K_TXT("PR_S_VAL", DocOutVal),
            K_TXT("PR_E_QT", DocInQt),
            K_TXT("PR_E_VAL", DocInVal),
            K_INTI("LOTE_FT", ProcDoc, 0), K_INTI("FT_RES", ProcDoc, 1), K_INTI("RES_FT", ProcDoc, 2),
            K_INTI("PROC_P", ProcDoc, 3), K_INTI("PROC_T", ProcDoc, 4),
            K_FLG("PMC_CV", PmcCV),
            K_FLGI("IE_PD_0", ImpExpProdutos, 0), K_FLGI("IE_PD_1", ImpExpProdutos, 1),
            K_FLGI("IE_ME_0", ImpExpMesas, 0), K_FLGI("IE_ME_1", ImpExpMesas, 1),
            K_FLGI("IE_EN_0", ImpExpEntidades, 0), K_FLGI("IE_EN_1", ImpExpEntidades, 1),
            K_FLGI("IE_TE_0", ImpExpTesouraria, 0), K_FLGI("IE_TE_1", ImpExpTesouraria, 1),
            K_FLGI("IE_OP_0", ImpExpOperacao, 0), K_FLGI("IE_OP_1", ImpExpOperacao, 1),
            K_FLG("IE_DOC", ImpExpDocumentos),
            K_FLG("AS_ON", TimerAss),
            K_INT("AS_TIME", TimerAssValor),
            K_FLG("AS_PAN", PainelAss),
            K_TXTI("AS_PAN0", PainelInfo, 0), K_TXTI("AS_PAN1", PainelInfo, 1),
            K_TXTI("AS_PAN2", PainelInfo, 2), K_TXTI("AS_PAN3", PainelInfo, 3),
            K_TXTI("DT1DOC", DocDt, 1), K_TXTI("DT2DOC", DocDt, 2),
            K_TXTI("OB1DOC", DocObs, 1), K_TXTI("OB2DOC", DocObs, 2), K_TXTI("OB3DOC", DocObs, 3),
            K_FLG("GD", GerirDoc),
            K_TXT("BDDOC", BDVarq),
            K_FLG("FL_PRD", FL_ProdSimples),
            Chave{QStringLiteral("OP_PRD"), [](const ConfigBase& c) { return flagTexto(c.OP_ProdNormal()); },
                  [](ConfigBase& c, const QString& v, const QString&) { c.setOP_ProdNormal(flag(v)); }},
            K_LNG("R_FT_P", Regra_FL),
            K_LNG("R_OP_P", Regra_OP),
            K_LNG("R_PE_P", Regra_PE),
            K_LNG("R_SN_P", Regra_PE_SN),
            K_FLG("LISTA", IgnoraMesProc),
            K_INT("D_OP_P", DiasProducao),
            K_FLG("PL_001", PlanearNecess),
            K_FLG("PL_002", PlanearProd),
            K_FLG("PL_003", PlanearEnc),
            K_LNG("R_GP_P", Regra_GP),
            K_LNG("R_PMC", Regra_PMC),
            K_FLG("RT_SP", TempoSimples),
            K_TXT("RI_PR", RefInvalida),
            K_FLG("BPR_I", BloqPrImp),
            K_FLG("NOT_I", NotasImp),
            K_FLG("ALI_I", AnuladasImp),
            K_FLG("LT_CL", LotesClose),
            K_TXT("SF_CY", SAFTCSCity),
            K_TXT("SF_NU", SAFTCSNumero),
            K_AMT("SF_CS", SAFTCSocial),
            K_INT("SF_TE", SAFTTipoSistema),
            K_TXT("SF_ES", SAFTEstabelecimento),
            K_FLG("MG_PR", UsaPercentagem),
        };
        for (int i = 1; i <= 4; ++i)
            k.push_back(Chave{QStringLiteral("MAR%1").arg(i), [i](const ConfigBase& c) { return c.Margens(i).toString(); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.setMargens(i, TextoParaMoeda(v)); }});
        k.insert(k.end(), {
            K_TXTI("ST1ENT", StEnt, 1), K_TXTI("ST2ENT", StEnt, 2), K_TXTI("ST3ENT", StEnt, 3),
            K_TXTI("OBS1EN", OBSEnt, 1), K_TXTI("OBS2EN", OBSEnt, 2), K_TXTI("OBS3EN", OBSEnt, 3),
        });
        for (int i = 1; i <= 8; ++i)
            k.push_back(Chave{QStringLiteral("CTRP%1").arg(i, 2, 10, QLatin1Char('0')), [i](const ConfigBase& c) { return c.ControloOP(i); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.ControloOP.set(i, v); }});
        k.insert(k.end(), {
            Chave{QStringLiteral("REF_PD"), [](const ConfigBase& c) { return c.RefProcDoc(); },
                  [](ConfigBase& c, const QString& v, const QString&) { c.setRefProcDoc(v); }},
            Chave{QStringLiteral("DGCI83"), [](const ConfigBase& c) { return dataTexto(c.DtCertificacao()); },
                  [](ConfigBase& c, const QString& v, const QString&) { c.setDtCertificacao(TextoParaData(v)); }},
            Chave{QStringLiteral("ORDYET"), [](const ConfigBase& c) { return c.OrderYET(); },
                  [](ConfigBase& c, const QString& v, const QString&) { c.setOrderYET(v); }},
            Chave{QStringLiteral("IDDYET"), [](const ConfigBase& c) { return c.GLNCodF(); },
                  [](ConfigBase& c, const QString& v, const QString&) { c.setGLNCodF(v); }},
            Chave{QStringLiteral("IDESPAP"), [](const ConfigBase& c) { return c.IDeSPap(); },
                  [](ConfigBase& c, const QString& v, const QString&) { c.setIDeSPap(v); }},
            K_INT("CIUSLN", CIUSLine),
            K_LNG("NUMYET", Entradas),
            K_FLG("ETFOON", eTaxFreeON),
            K_TXT("ETFNIF", eTaxFreeNIF),
            K_TXT("ETFIVA", eTaxFreeIIVA),
            K_INT("PRODDP", ProdTipoDupl),
        });
        for (int i = 1; i <= 4; ++i)
            k.push_back(Chave{QStringLiteral("PRDD%1").arg(i, 2, 10, QLatin1Char('0')), [i](const ConfigBase& c) { return QString::number(c.ProdProcDept(i)); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.ProdProcDept.set(i, longo(v)); }});
        for (int i = 1; i <= 10; ++i)
            k.push_back(Chave{QStringLiteral("PRDT%1").arg(i, 2, 10, QLatin1Char('0')), [i](const ConfigBase& c) { return QString::number(c.ProdProcTrab(i)); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.ProdProcTrab.set(i, longo(v)); }});
        for (int i = 1; i <= 3; ++i)
            k.push_back(Chave{QStringLiteral("PRDE%1").arg(i, 2, 10, QLatin1Char('0')), [i](const ConfigBase& c) { return c.ProdDocEnc(i); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.ProdDocEnc.set(i, v); }});
        k.insert(k.end(), {K_INT("PRDOPM", EmailTipo), K_LNG("PRDLTO", QtLTOrladora)});
        for (int i = 1; i <= 5; ++i)
            k.push_back(Chave{QStringLiteral("IVAL%1").arg(i, 2, 10, QLatin1Char('0')), [i](const ConfigBase& c) { return c.Matriz_IVA_Lin(i); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.Matriz_IVA_Lin.set(i, v); }});
        for (int i = 1; i <= 5; ++i)
            k.push_back(Chave{QStringLiteral("IVAC%1").arg(i, 2, 10, QLatin1Char('0')), [i](const ConfigBase& c) { return c.Matriz_IVA_Col(i); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.Matriz_IVA_Col.set(i, v); }});
        k.insert(k.end(), {K_FLG("ACTTX", TextosActivos), K_FLG("PUCPR", PUCProduto), K_INT("DIA01", GTDiasAntes),
                           K_INT("DIA02", GTDiasDepois)});
        for (int i = 0; i <= 6; ++i)
            k.push_back(Chave{QStringLiteral("RTO%1").arg(i, 2, 10, QLatin1Char('0')), [i](const ConfigBase& c) { return QString::number(c.RegraTabOrla(i)); },
                              [i](ConfigBase& c, const QString& v, const QString&) { c.RegraTabOrla.set(i, inteiro(v)); }});
        k.insert(k.end(), {
            K_TXT("IVA01", CodIIva_Nac),
            K_TXT("IVA02", CodIIva_CEE),
            K_TXT("IVA03", CodIIva_Ter),
            K_TXT("IVA04", CodIIva_Adq),
            K_INT("AT_EP", At_Espera),
            K_INT("AT_LT", At_LimiteLote),
            K_INT("AT_LD", At_LimiteDoc),
            K_FLG("AT_PT", AT_Ligar1192),
            K_FLG("AT_16", AT_Ligar160),
            K_FLG("AT_74", AT_Ligar274),
            K_FLG("AT_AF", AT_AutoFT),
            // Its presence alone sets the flag, whatever its value.
            Chave{QStringLiteral("AT_51"), [](const ConfigBase& c) { return flagTexto(c.Circulado51000()); },
                  [](ConfigBase& c, const QString&, const QString&) { c.setCirculado51000(true); }},
            K_SGI("BACKS", BackupDias),
            K_SGL("MA_ID", MarcenariaID),
            K_TXT("E_CAE", EmpCAE),
            K_SGL("EM_ID", EmbalagemID),
            K_SGL("ET_EC", EtiqListaEnc),
            K_SGL("ET_GR", EtiqListaGrp),
            K_FLG("US_SO", UsaSoPastaAnexos),
            K_DAT("DT_EN", DataCtrEncomenda),
            K_FLG("FM_LN", FazMovLineares),
            K_LNG("R_GC_P", Regra_GCorte),
            K_FLG("PR_OFF", PromocaoOFF),
            K_FLG("EX_AT", ListaDocAT),
            K_LNG("DAY_RJ", DiasRejeitados),
            K_TXT("RF_CG", RefCarga),
            K_INT("PRODAT", ProdTipoFiscal),
            K_FLG("PRODIV", TrocaDescProduto),
            Chave{QStringLiteral("PRODF01"), [](const ConfigBase& c) { return c.ProdFile1; },
                  [](ConfigBase& c, const QString&, const QString& bruto) { c.ProdFile1 = bruto; }},
            Chave{QStringLiteral("PRODF02"), [](const ConfigBase& c) { return c.ProdFile2; },
                  [](ConfigBase& c, const QString&, const QString& bruto) { c.ProdFile2 = bruto; }},
            K_TXT("PRODE01", ProdFile1Ext),
            K_TXT("PRODE02", ProdFile2Ext),
            K_FLG("PRODEF1", ProdFileCodBar),
            K_TXT("PDCTB01", CtbProdMerc),
            K_TXT("PDCTB02", CtbProdMercCP),
            K_TXT("PDCTB03", CtbProdMTMS),
            K_TXT("PDCTB04", CtbProdMTMSCP),
            K_TXT("FT_TQT", TxtQTAssFT),
            K_LNG("GD_AT1", VarqSVAtalho1),
            K_LNG("GD_AT2", VarqSVAtalho2),
            K_LNG("GD_SP", VarqSVSeparador),
            K_LNG("GD_PA", VarqSVPasta),
            K_FLG("IGCLFO", IgnoraLigCliFor),
            K_FLG("PRDTRD", Idiomas),
            K_FLG("DOCEXT", DocExternos),
            K_FLG("IGNRTA", IgnoraResTrfArm),
            K_INT("DE_FT01", ColunaDE_Marca),
            K_INT("DE_FT02", ColunaDE_Extra),
            K_INT("DE_FT03", ColunaDE_Financeiro),
            K_FLG("PR_PROM", SinalizaPromo),
            K_FLG("NU_CNTP", IgnoraContactos),
            K_FLG("US_NIFS", IgnoraRGPD_NIFCF),
            K_FLG("LOG_OFF", RGPDLogs),
            K_TXT("NM_ABRV", NomeAbreviado),
        });
        // The three families (MENU, RGPD, ERPD) are written here, after NM_ABRV; the
        // saver produces their rows itself. These last keys follow them.
        k.insert(k.end(), {
            K_FLG("SF_EMAIL", SAFTPorEmail),
            K_FLG("SF_ZIP", SAFTZipado),
            K_TXT("EXSAFT", DataExpSaftTx),
            K_TXT("CARGSIT", CargaSitEncIN),
            K_FLG("VARQSC", VarqScannerAuto),
            K_FLG("VARQAP", VarqPagVerDoc),
            K_INT("EXTRF", TipoDtExtF),
            K_FLG("NCOMB", UsaNCombustiveis),
            K_FLG("UTEXP", UsaTabExpedicao),
            K_TXT("NIFTOC", NifTOC),
        });
        return k;
    }();
    return chaves;
}

const QHash<QString, const Chave*>& ChavesConfig::indice()
{
    static const QHash<QString, const Chave*> h = [] {
        QHash<QString, const Chave*> m;
        for (const Chave& c : param()) m.insert(c.nome, &c);
        return m;
    }();
    return h;
}

namespace {
// The index of a family key: the number after its prefix, rounded to 16 bits.
int indiceFamilia(const QString& chave, int inicio) { return inteiro(chave.mid(inicio)); }

QString chaveBIG(const QString& letra, int n) { return letra + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }
} // namespace

// ---------------------------------------------------------------------------------------
// Loading

void ConfigBase::CriarTabelaParametros(db::Connection& cn)
{
    db::SchemaSet s;
    db::declareAllTables(s);
    QString erro;
    db::SchemaSet so;
    if (const auto* t = s.find(QStringLiteral("ConfigParam"))) so.table(t->name) = *t;
    if (!db::createTables(cn, so, &erro)) mostraErro(QStringLiteral("FALHA AO CRIAR TABELA DE PARAMETROS"), cn.lastErrorNumber(), erro);
}

void ConfigBase::CriarTabelaBIG(db::Connection& cn)
{
    db::SchemaSet s;
    db::declareAllTables(s);
    QString erro;
    db::SchemaSet so;
    if (const auto* t = s.find(QStringLiteral("ConfigBIG"))) so.table(t->name) = *t;
    if (!db::createTables(cn, so, &erro)) mostraErro(QStringLiteral("FALHA AO CRIAR TABELA DE GRANDES PARAMETROS"), cn.lastErrorNumber(), erro);
}

void ConfigBase::LoadParametros(db::Connection& cn)
{
    if (!DV2004RotinasBase::ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigParam"), cn)) {
        CriarTabelaParametros(cn);
        return;
    }
    InfoNew = false;
    Marca.clear();
    for (int i = 0; i <= 5; ++i) Gama.set(i, QString());
    Tecnicos.set(0, QString());
    Tecnicos.set(1, QString());
    ExportNum = 0;
    ExportTipo = 0;
    DocDt.set(1, QStringLiteral(" Data 1"));
    DocDt.set(2, QStringLiteral(" Data 2"));
    for (int i = 1; i <= 3; ++i) {
        DocObs.set(i, QStringLiteral(" Obs %1").arg(i));
        OBSEnt.set(i, QStringLiteral(" Obs %1").arg(i));
    }
    StEnt.set(1, QStringLiteral("Recolha de Tempos"));
    StEnt.set(2, QStringLiteral(" N/D"));
    StEnt.set(3, QStringLiteral(" N/D"));

    {
        db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM ConfigParam"));
        if (!rs.ok()) throw db::DbError(cn.lastErrorNumber(), rs.error());
        const auto& indice = ChavesConfig::indice();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString chave = rs.Text(QStringLiteral("FieldCFG")).trimmed().toUpper();
            const QString bruto = rs.Text(QStringLiteral("ValueCFG"));
            const QString valor = bruto.trimmed();
            const QString familia = chave.left(4);
            if (familia == QLatin1String("MENU")) {
                MenuTexto.set(indiceFamilia(chave, 4), valor);
            } else if (familia == QLatin1String("RGPD")) {
                const int n = indiceFamilia(chave, 4);
                if (n < 0 || n > 40) throw foraDoIndice();
                rgpdCampos_[n] = inteiro(valor);
            } else if (familia == QLatin1String("ERPD")) {
                const int n = indiceFamilia(chave, 4);
                if (n < 0 || n > 40) throw foraDoIndice();
                rgpdEsquece_[n] = flag(valor);
            } else if (const Chave* k = indice.value(chave)) {
                k->ler(*this, valor, bruto);
            }
        }
    }

    if (!DV2004RotinasBase::ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigBig"), cn)) {
        CriarTabelaBIG(cn);
        return;
    }
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM ConfigBIG"));
    if (!rs.ok()) throw db::DbError(cn.lastErrorNumber(), rs.error());
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString chave = rs.Text(QStringLiteral("FieldCFG")).trimmed().toUpper();
        QString valor = rs.Text(QStringLiteral("ValueCFG"));
        RepoeApostrofos(valor);
        if (chave.isEmpty()) continue;
        const QChar letra = chave[0];
        if (QStringLiteral("PRAFEWB").contains(letra)) {
            const int n = indiceFamilia(chave, 1);
            switch (letra.unicode()) {
            case 'P': setParametroBIG(n, valor); break;
            case 'R': setRGPDAutoriza(n, valor); break;
            case 'A':
                if (n == 1) EmailSMTP = valor;
                else if (n == 2) EmailNome = valor;
                else if (n == 3) EmailLogin = valor;
                else if (n == 4) EmailSenha = DescryptaSenhaEmail(valor);
                else if (n == 5) EmailBCC = valor;
                else if (n == 6) EmailSSL = flag(valor);
                break;
            case 'F':
                if (n == 1) PathFileAnexos = valor;
                break;
            case 'E':
                if (n == 1) CertDigPath = valor;
                else if (n == 2) DocSignedPath = valor;
                break;
            case 'W':
                if (n == 1) KeyWebNIFpt = valor;
                break;
            case 'B':
                if (n == 1) {
                    At_User = valor;
                } else if (n == 2) {
                    crypto::Cls2001Criptar c;
                    c.DoDescrypta(valor, QString(empresa().EmpresaNCtr()).remove(u' '));
                    At_Senha = c.Valido() ? c.texto() : QString();
                }
                break;
            }
        } else if (chave == QLatin1String("XBDEXT")) {
            BDApoio = valor;
        } else if (chave == QLatin1String("XFSAGE")) {
            FiltroDocSage = valor;
        } else if (chave == QLatin1String("XTFREE")) {
            eTaxFreePasta = valor;
        } else if (chave == QLatin1String("SF_MSG")) {
            SAFTEmailMsg = valor;
        } else if (chave == QLatin1String("SF_ASS")) {
            SAFTAssunto = valor.trimmed();
        } else if (chave == QLatin1String("SF_PARA")) {
            SAFTEmailTO = valor.trimmed();
        } else if (chave == QLatin1String("SF_CC")) {
            SAFTEmailCC = valor.trimmed();
        } else if (chave == QLatin1String("LST_ARM")) {
            ListaArmazens = valor.trimmed();
        }
    }
}

// ---------------------------------------------------------------------------------------
// Saving

namespace {
// Runs the statements of one rewrite; the first failure throws db::DbError.
void executar(db::Connection& cn, const QStringList& sqls)
{
    for (const QString& sql : sqls) cn.Exec(sql);
}

QString texto(const QString& v)
{
    QString c = v;
    return SQLTexto(c);
}
} // namespace

void ConfigBase::SaveParametros(db::Connection& cn)
{
    const QString cabeca = QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES (");
    bool comecou = false;
    try {
        if (!cn.BeginTrans()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        comecou = true;
        cn.Exec(QStringLiteral("DELETE FROM ConfigParam"));
        const QString cauda = QStringLiteral(", ") + SQLData(QDate::currentDate()) + QStringLiteral(", ") + texto(utilizador().CODIGO()) + QStringLiteral(")");
        QStringList lote;
        auto linha = [&](const QString& chave, const QString& literal) {
            lote << cabeca + QStringLiteral("'") + chave + QStringLiteral("',") + literal + cauda;
        };
        auto familia = [&](const QString& chave, const QString& valor) {
            lote << cabeca + texto(chave) + QStringLiteral(", ") + texto(valor) + cauda;
        };
        for (const Chave& k : ChavesConfig::param()) {
            if (k.nome == QLatin1String("BDDOC") && !GerirDoc) continue;
            if (k.nome == QLatin1String("DGCI83")) {
                linha(k.nome, SQLData(DtCertificacao()));
            } else {
                linha(k.nome, texto(k.valor(*this)));
            }
            if (k.nome == QLatin1String("NM_ABRV")) {
                for (int i = 0; i <= 50; ++i) familia(QStringLiteral("MENU%1").arg(i, 2, 10, QLatin1Char('0')), MenuTexto(i));
                for (int i = 0; i <= 40; ++i) familia(QStringLiteral("RGPD%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(RGPDCampos(i)));
                for (int i = 0; i <= 40; ++i) familia(QStringLiteral("ERPD%1").arg(i, 2, 10, QLatin1Char('0')), flagTexto(RGPDEsquece(i)));
            }
        }
        executar(cn, lote);
        if (!cn.CommitTrans()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
    } catch (const db::DbError& e) {
        mostraErro(QStringLiteral("FALHA AO GRAVAR PARAMETROS"), e.number(), e.description());
        if (comecou && cn.TransactionLevel() > 0 && !cn.RollbackTrans())
            throw db::DbError(cn.lastErrorNumber(), cn.lastError());
    } catch (const platform::VbError& e) {
        mostraErro(QStringLiteral("FALHA AO GRAVAR PARAMETROS"), e.number(), e.description());
        if (comecou && cn.TransactionLevel() > 0 && !cn.RollbackTrans())
            throw db::DbError(cn.lastErrorNumber(), cn.lastError());
    }
}

void ConfigBase::SaveParametrosBIG(db::Connection& cn)
{
    if (!cn.BeginTrans()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
    try {
        cn.Exec(QStringLiteral("DELETE FROM ConfigBIG"));
        const QString cauda = QStringLiteral(", ") + SQLData(QDate::currentDate()) + QStringLiteral(", ") + texto(utilizador().CODIGO()) + QStringLiteral(")");
        const QString cabeca = QStringLiteral("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES (");
        QStringList lote;
        auto cortado = [&](const QString& chave, const QString& valor) {
            lote << cabeca + QStringLiteral("'") + chave + QStringLiteral("', ") + SQLTextoMax(valor, 500) + cauda;
        };
        auto inteiro = [&](const QString& chave, const QString& valor) {
            lote << cabeca + QStringLiteral("'") + chave + QStringLiteral("',") + texto(valor) + cauda;
        };
        for (int i = 1; i <= 12; ++i) cortado(chaveBIG(QStringLiteral("P"), i), ParametroBIG(i));
        cortado(QStringLiteral("A001"), EmailSMTP);
        cortado(QStringLiteral("A002"), EmailNome);
        cortado(QStringLiteral("A003"), EmailLogin);
        cortado(QStringLiteral("A004"), EncryptaSenhaEmail(EmailSenha));
        cortado(QStringLiteral("A005"), EmailBCC);
        cortado(QStringLiteral("A006"), flagTexto(EmailSSL));
        cortado(QStringLiteral("B001"), At_User);
        {
            crypto::Cls2001Criptar c;
            c.DoEncrypta(At_Senha, QString(empresa().EmpresaNCtr()).remove(u' '));
            cortado(QStringLiteral("B002"), c.Valido() ? c.Cripta() : QString());
        }
        cortado(QStringLiteral("F001"), PathFileAnexos);
        cortado(QStringLiteral("W001"), KeyWebNIFpt);
        inteiro(QStringLiteral("XBDEXT"), BDApoio.left(500));
        inteiro(QStringLiteral("XFSAGE"), FiltroDocSage.left(500));
        inteiro(QStringLiteral("XTFREE"), eTaxFreePasta.left(500));
        for (int i = 0; i <= 11; ++i) cortado(chaveBIG(QStringLiteral("R"), i), RGPDAutoriza(i));
        inteiro(QStringLiteral("SF_ASS"), SAFTAssunto);
        inteiro(QStringLiteral("SF_PARA"), SAFTEmailTO);
        inteiro(QStringLiteral("SF_CC"), SAFTEmailCC);
        cortado(QStringLiteral("SF_MSG"), SAFTEmailMsg);
        cortado(QStringLiteral("LST_ARM"), ListaArmazens);
        cortado(QStringLiteral("E001"), CertDigPath);
        cortado(QStringLiteral("E002"), DocSignedPath);
        executar(cn, lote);
        if (!cn.CommitTrans()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
    } catch (...) {
        if (cn.TransactionLevel() > 0) cn.RollbackTrans();
        throw;
    }
}

// The e-mail password is kept under a fixed key of two characters.
namespace {
const QString kChaveEmail = QStringLiteral("#%");
}

QString ConfigBase::EncryptaSenhaEmail(const QString& texto)
{
    if (texto.isEmpty()) return {};
    crypto::cls2004Criptar c;
    c.DoEncrypta(texto.trimmed(), kChaveEmail);
    return c.texto();
}

QString ConfigBase::DescryptaSenhaEmail(const QString& texto)
{
    if (texto.isEmpty()) return {};
    crypto::cls2004Criptar c;
    c.DoDescrypta(texto.trimmed(), kChaveEmail);
    return c.texto();
}

} // namespace config
