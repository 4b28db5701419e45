#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace db {
class Connection;
}

// Plain settings: a getter named as the setting and a setter "set" + name; the value is
// stored and answered unchanged.
#define KV_POSTO_PROP(T, N)                      \
public:                                          \
    T N() const { return m_##N; }                \
    void set##N(const T& v) { m_##N = v; }       \
                                                 \
private:                                         \
    T m_##N{};

// Values that only the code check fills: read only from outside.
#define KV_POSTO_RO(T, N)                        \
public:                                          \
    T N() const { return m_##N; }                \
                                                 \
private:                                         \
    T m_##N{};

// The settings of one sale-point configuration (the CFGPOSTO file), with the ids the code
// check resolves from the database and the run-time state the sale point keeps in it.
//
// Indexed families keep exactly their index range; an index outside it throws
// platform::VbError 9 ("Subscript out of range") to the caller, except RapidosLista, which
// answers empty text. Writes are never validated. Everything runs on the UI thread.
//
// ReadFileCFG / EscreveDadosCFG read and write the settings file; LerDadosCFG looks the
// configured codes up on AdoCn. Each answers its result and shows nothing; none throws.
class clsPostoVenda {
public:
    clsPostoVenda();
    ~clsPostoVenda();
    clsPostoVenda(const clsPostoVenda&) = delete;
    clsPostoVenda& operator=(const clsPostoVenda&) = delete;

    static constexpr int SubscriptOutOfRange = 9;

    // Folder of the settings files and button templates (the program's folder). Until one is
    // set, the program folder of the run at the time of the call
    // (DV2004RotinasBase::Valores().PastaPrograma, or the executable's folder while that is empty).
    QString Pasta() const { return m_Pasta.isEmpty() ? PastaPadrao() : m_Pasta; }
    void setPasta(const QString& folder) { m_Pasta = folder; }
    static QString PastaPadrao();

    // The initialisation of defaults (creation and every ReadFileCFG).
    void IniciarValores();

    // ---- operations ---------------------------------------------------------------
    // A line the file read passed over (a value or an index out of range): the reason's
    // number and "<reason> (<file>, linha N: <key>)". Past the first, one more notice tells
    // how many more there were and the last of them.
    struct LinhaIgnorada {
        long numero = 0;
        QString texto;
    };
    // The settings file read (the defaults first): the lines passed over, or why the file could
    // not be read (the settings then keep the defaults).
    platform::ResultadoDe<QList<LinhaIgnorada>> ReadFileCFG();
    // The settings file written whole or not at all.
    platform::Resultado EscreveDadosCFG();
    // The configured codes looked up: the last one not found (empty when all were; Operacional
    // says whether the station may sell), or the database's failure, which stopped the check.
    platform::ResultadoDe<QString> LerDadosCFG();
    // Full path of the settings file: an existing file whose name matches FileCfg + ".txt"
    // without regard to case, else that name in Pasta.
    QString CaminhoFicheiroCfg() const;
    // The lines EscreveDadosCFG writes, in file order, without line ends.
    QStringList LinhasCFG() const;
    // The bytes EscreveDadosCFG writes (the lines in Windows-1252 with CR LF).
    QByteArray BytesCFG() const;
    // The file's settings from lines as LinhasCFG gives them, as ReadFileCFG would take them
    // (the configuration index and name kept; a line it cannot take is passed over).
    void CarregaLinhasCFG(const QStringList& linhas);
    // One key of the settings file set in the file as it is: its line given the value (a later
    // line of the same key, which would win on reading, removed), or added at the end; every
    // other line kept byte for byte, the file written whole or not at all. The failure when
    // the file cannot be read or written (it is then as it was).
    platform::Resultado EscreveChaveCFG(const QString& chave, const QString& valor);

    // ---- quick-access list ----------------------------------------------------------
    QString RapidosLista(int i) const;
    int16_t RapidosConta() const { return int16_t(m_Rapidos.size()); }
    void RapidosClear() { m_Rapidos.clear(); }
    void RapidosAdd(const QString& s) { m_Rapidos.append(s); }

    // ---- computed and rule-bearing properties ----------------------------------------
    bool UsoLotes() const { return !m_UsoLotesOFF; }
    bool UsoEcraQT() const { return !m_UsoEcraQTOFF; }
    bool TemCmdPDA() const;
    bool TemAppExterna() const;
    QString PathTemplateBTTeclado() const { return caminhoPrograma(m_TemplateBTTeclado); }
    QString PathTemplateBTAtalhos() const { return caminhoPrograma(m_TemplateBTAtalhos); }
    QString PathTemplateBTProdutos() const { return caminhoPrograma(m_TemplateBTProdutos); }
    QString PathTemplateBTMesas() const { return caminhoPrograma(m_TemplateBTMesas); }
    QString PathTemplateBTMenus() const { return caminhoPrograma(m_TemplateBTMenus); }
    QString PathTemplateBTGerais() const { return caminhoPrograma(m_TemplateBTGerais); }
    // The account-button lock: BloqBtConta, or the till session's date (base::servicos())
    // on or after the company's certification date with no account document for it. Any
    // failure to read them locks the button.
    bool BloquearBotaoConta() const;
    QString SQLMensagem() const { return colunaEstado(m_ComoMensagem); }
    QString SQLQuantidade() const { return colunaEstado(m_ConfirmaQuantidade); }

    bool ImpressaoAuto() const { return true; } // the stored value is kept but never answered
    void setImpressaoAuto(bool v) { m_ImpressaoAuto = v; }
    int16_t TotalTipoImpressao() const { return m_TotalTipoImpressao == 2 ? int16_t(1) : m_TotalTipoImpressao; }
    void setTotalTipoImpressao(int16_t v) { m_TotalTipoImpressao = v; }
    int16_t ProdutoLinhas() const { return m_ProdutoLinhas <= 0 ? int16_t(4) : m_ProdutoLinhas; }
    void setProdutoLinhas(int16_t v) { m_ProdutoLinhas = v; }
    int16_t ProdutoColunas() const { return m_ProdutoColunas <= 0 ? int16_t(4) : m_ProdutoColunas; }
    void setProdutoColunas(int16_t v) { m_ProdutoColunas = v; }
    int16_t MesaLinhas() const { return m_MesaLinhas <= 0 ? int16_t(4) : m_MesaLinhas; }
    void setMesaLinhas(int16_t v) { m_MesaLinhas = v; }
    int16_t MesaColunas() const { return m_MesaColunas <= 0 ? int16_t(4) : m_MesaColunas; }
    void setMesaColunas(int16_t v) { m_MesaColunas = v; }

    int16_t PagamentoSel() const { return m_PagamentoSel; }
    void setPagamentoSel(int16_t v);
    int16_t IndiceConfig() const { return m_IndiceConfig; }
    void setIndiceConfig(int16_t v); // also sets the six file names

    // Selected document slot (TipoDocSel, 0 to 11; another selection makes these throw).
    int32_t DocID() const { return TipoDocID(m_TipoDocSel); }
    QString DocDescricao() const { return TipoDocDescricao(m_TipoDocSel); }
    QString DocModelo() const { return TipoDocModelo(m_TipoDocSel); }
    QString DocImprimir() const { return TipoDocImprimir(m_TipoDocSel); }
    bool DocPrint() const { return TipoDocPrint(m_TipoDocSel); }
    int16_t DocSAFT() const { return TipoDocSAFT(m_TipoDocSel); }
    bool DocMovTesouraria() const { return TipoDocMovTes(m_TipoDocSel); }

    // Account document of a till-session date: slot 10 before 1 July 2017, slot 11 from then.
    static int slotConta(const QDate& d) { return d < QDate(2017, 7, 1) ? 10 : 11; }
    int32_t ContaID(const QDate& d) const { return TipoDocID(slotConta(d)); }
    QString ContaCodigo(const QDate& d) const { return TipoDocCodigo(slotConta(d)); }
    QString ContaDescricao(const QDate& d) const { return TipoDocDescricao(slotConta(d)); }
    QString ContaModelo(const QDate& d) const { return TipoDocModelo(slotConta(d)); }
    QString ContaImprimir(const QDate& d) const { return TipoDocImprimir(slotConta(d)); }

    int16_t CountProdutoDC() const;

    db::Connection* AdoCn() const { return m_AdoCn; }
    void setAdoCn(db::Connection* cn) { m_AdoCn = cn; } // not owned

    // ---- indexed families ---------------------------------------------------------
    // Document slots 0 to 11.
    int32_t TipoDocID(int i) const { return m_TipoDocID[idx(i, 0, 11)]; }
    void setTipoDocID(int i, int32_t v) { m_TipoDocID[idx(i, 0, 11)] = v; }
    QString TipoDocCodigo(int i) const { return m_TipoDocCodigo[idx(i, 0, 11)]; }
    void setTipoDocCodigo(int i, const QString& v) { m_TipoDocCodigo[idx(i, 0, 11)] = v; }
    QString TipoDocDescricao(int i) const { return m_TipoDocDescricao[idx(i, 0, 11)]; }
    void setTipoDocDescricao(int i, const QString& v) { m_TipoDocDescricao[idx(i, 0, 11)] = v; }
    QString TipoDocModelo(int i) const { return m_TipoDocModelo[idx(i, 0, 11)]; }
    void setTipoDocModelo(int i, const QString& v) { m_TipoDocModelo[idx(i, 0, 11)] = v; }
    QString TipoDocImprimir(int i) const { return m_TipoDocImprimir[idx(i, 0, 11)]; }
    void setTipoDocImprimir(int i, const QString& v) { m_TipoDocImprimir[idx(i, 0, 11)] = v; }
    bool TipoDocPrint(int i) const { return m_TipoDocPrint[idx(i, 0, 11)]; }
    void setTipoDocPrint(int i, bool v) { m_TipoDocPrint[idx(i, 0, 11)] = v; }
    int16_t TipoDocSAFT(int i) const { return m_TipoDocSAFT[idx(i, 0, 11)]; }
    void setTipoDocSAFT(int i, int16_t v) { m_TipoDocSAFT[idx(i, 0, 11)] = v; }
    bool TipoDocMovTes(int i) const { return m_TipoDocMovTes[idx(i, 0, 11)]; }
    void setTipoDocMovTes(int i, bool v) { m_TipoDocMovTes[idx(i, 0, 11)] = v; }

    // Payment slots -1 to 5 (-1 is "none chosen" and is never filled).
    int32_t PagamentoID(int i) const { return m_PagamentoID[idx(i, -1, 5) ]; }
    void setPagamentoID(int i, int32_t v) { m_PagamentoID[idx(i, -1, 5)] = v; }
    QString PagamentoCod(int i) const { return m_PagamentoCod[idx(i, -1, 5)]; }
    void setPagamentoCod(int i, const QString& v) { m_PagamentoCod[idx(i, -1, 5)] = v; }
    QString PagamentoDesc(int i) const { return m_PagamentoDesc[idx(i, -1, 5)]; }
    void setPagamentoDesc(int i, const QString& v) { m_PagamentoDesc[idx(i, -1, 5)] = v; }
    bool PagamentoNumerario(int i) const { return m_PagamentoNumerario[idx(i, -1, 5)]; }
    void setPagamentoNumerario(int i, bool v) { m_PagamentoNumerario[idx(i, -1, 5)] = v; }
    QString PagamentoImagem(int i) const { return m_PagamentoImagem[idx(i, -1, 5)]; }
    void setPagamentoImagem(int i, const QString& v) { m_PagamentoImagem[idx(i, -1, 5)] = v; }
    bool PagamentoActivo(int i) const { return PagamentoID(i) != 0; }

    // Product slots 1 to 6.
    QString RefProduto(int i) const { return m_RefProduto[idx(i, 1, 6)]; }
    void setRefProduto(int i, const QString& v) { m_RefProduto[idx(i, 1, 6)] = v; }
    int32_t IdProduto(int i) const { return m_IdProduto[idx(i, 1, 6)]; }
    void setIdProduto(int i, int32_t v) { m_IdProduto[idx(i, 1, 6)] = v; }
    QString DescProduto(int i) const { return m_DescProduto[idx(i, 1, 6)]; }
    void setDescProduto(int i, const QString& v) { m_DescProduto[idx(i, 1, 6)] = v; }
    Currency IvaProduto(int i) const { return m_IvaProduto[idx(i, 1, 6)]; }
    void setIvaProduto(int i, Currency v) { m_IvaProduto[idx(i, 1, 6)] = v; }
    QString CodIIvaProduto(int i) const { return m_CodIIvaProduto[idx(i, 1, 6)]; }
    void setCodIIvaProduto(int i, const QString& v) { m_CodIIvaProduto[idx(i, 1, 6)] = v; }

    // Kitchen-location print models 1 to 10.
    QString ModeloLocal(int i) const { return m_ModeloLocal[idx(i, 1, 10)]; }
    void setModeloLocal(int i, const QString& v) { m_ModeloLocal[idx(i, 1, 10)] = v; }

    // Listing menu entries 0 to 6 (1 to 6 used).
    QString RelMenu(int i) const { return m_RelMenu[idx(i, 0, 6)]; }
    void setRelMenu(int i, const QString& v) { m_RelMenu[idx(i, 0, 6)] = v; }
    QString RelNome(int i) const { return m_RelNome[idx(i, 0, 6)]; }
    void setRelNome(int i, const QString& v) { m_RelNome[idx(i, 0, 6)] = v; }
    QString RelUser(int i) const { return m_RelUser[idx(i, 0, 6)]; }
    void setRelUser(int i, const QString& v) { m_RelUser[idx(i, 0, 6)] = v; }

    // Button kinds 0 to 4 (0 products, 1 tables, 2 shortcuts, 4 groups).
    QString LetraNome(int i) const; // blank: the sale screen's font name (base::servicos())
    void setLetraNome(int i, const QString& v) { m_LetraNome[idx(i, 0, 4)] = v; }
    float LetraSize(int i) const { float s = m_LetraSize[idx(i, 0, 4)]; return s > 2 ? s : 8.0f; }
    void setLetraSize(int i, float v) { m_LetraSize[idx(i, 0, 4)] = v; }
    bool LetraBold(int i) const { return m_LetraBold[idx(i, 0, 4)]; }
    void setLetraBold(int i, bool v) { m_LetraBold[idx(i, 0, 4)] = v; }
    QString NomeImg(int i) const { return m_NomeImg[idx(i, 0, 4)]; }
    void setNomeImg(int i, const QString& v) { m_NomeImg[idx(i, 0, 4)] = v; }

    // Panel geometry 0 to 4, read with floors.
    float EspacoVert(int i) const { float s = m_EspacoVert[idx(i, 0, 4)]; return s < 1 ? 0.0f : s; }
    void setEspacoVert(int i, float v) { m_EspacoVert[idx(i, 0, 4)] = v; }
    float EspacoHoriz(int i) const { float s = m_EspacoHoriz[idx(i, 0, 4)]; return s < 1 ? 0.0f : s; }
    void setEspacoHoriz(int i, float v) { m_EspacoHoriz[idx(i, 0, 4)] = v; }
    float Efeito3D(int i) const { float s = m_Efeito3D[idx(i, 0, 4)]; return s < 1 ? 0.0f : s; }
    void setEfeito3D(int i, float v) { m_Efeito3D[idx(i, 0, 4)] = v; }
    float Contorno(int i) const { float s = m_Contorno[idx(i, 0, 4)]; return s < 0 ? 1.0f : s; }
    void setContorno(int i, float v) { m_Contorno[idx(i, 0, 4)] = v; }

    // Button styles 0 to 7.
    bool BT_BorderVisible(int i) const { return m_BT_BorderVisible[idx(i, 0, 7)]; }
    void setBT_BorderVisible(int i, bool v) { m_BT_BorderVisible[idx(i, 0, 7)] = v; }
    int16_t BT_Depth(int i) const { return m_BT_Depth[idx(i, 0, 7)]; }
    void setBT_Depth(int i, int16_t v) { m_BT_Depth[idx(i, 0, 7)] = v; }

    // Touch colours 0 to 70 (0 unused): Windows colour values, RGB with red in the low
    // byte, or 0x80000000 + a system colour index (negative as a signed number).
    int32_t CorTouch(int i) const { return m_CorTouch[idx(i, 0, 70)]; }
    void setCorTouch(int i, int32_t v) { m_CorTouch[idx(i, 0, 70)] = v; }
    // The default colour table (index 0 reads 0).
    static int32_t CorTouchPadrao(int i);

    // Stored elements as they are, without the reading floors (the settings file writes these).
    float EspacoVertGuardado(int i) const { return m_EspacoVert[idx(i, 0, 4)]; }
    float EspacoHorizGuardado(int i) const { return m_EspacoHoriz[idx(i, 0, 4)]; }
    float Efeito3DGuardado(int i) const { return m_Efeito3D[idx(i, 0, 4)]; }

    // ---- plain settings, in the order of the interface --------------------------------
    KV_POSTO_PROP(bool, PageByPage)
    KV_POSTO_PROP(bool, CodeATUsa)
    KV_POSTO_PROP(bool, CodeATObriga)
    KV_POSTO_PROP(bool, MostraNLinConta)
    KV_POSTO_PROP(int16_t, DocVDE)
    KV_POSTO_PROP(bool, EditarLinha)
    KV_POSTO_PROP(int16_t, PrefixoCodBar)
    KV_POSTO_PROP(bool, OldProduto)
    KV_POSTO_PROP(bool, OldCliente)
    KV_POSTO_PROP(bool, PagDirectoON)
    KV_POSTO_PROP(bool, RapidosValida)
    KV_POSTO_PROP(QString, TextoGrupo)
    KV_POSTO_PROP(bool, BtGrupoAtalho)
    KV_POSTO_PROP(int16_t, TempoEnvioAT)
    KV_POSTO_PROP(bool, EnviaGuiaAT)
    KV_POSTO_PROP(int16_t, FiltroSTCliente)
    KV_POSTO_PROP(bool, Forca274)
    KV_POSTO_PROP(bool, Multipagamento)
    KV_POSTO_PROP(QString, CodCliInf)
    KV_POSTO_PROP(QString, CodCliSup)
    KV_POSTO_PROP(bool, DescontosModoKV_OFF)
    KV_POSTO_PROP(bool, PrecoDescCliente)
    KV_POSTO_PROP(bool, QtNegativa)
    KV_POSTO_PROP(int16_t, VisorExternoNum)
    KV_POSTO_PROP(bool, VisorExternoUsa)
    KV_POSTO_PROP(bool, DivContaSepararIVA)
    KV_POSTO_PROP(bool, IgnoraDataCaixa)
    KV_POSTO_PROP(bool, MostraCfgIVA)
    KV_POSTO_PROP(int16_t, LarguraConta)
    KV_POSTO_PROP(int32_t, InventarioID)
    KV_POSTO_PROP(bool, InventarioON)
    KV_POSTO_PROP(bool, EstrelaON)
    KV_POSTO_PROP(bool, PodeMinimizar)
    KV_POSTO_PROP(bool, UsaEquipMesa)
    KV_POSTO_PROP(bool, NIFDirecto)
    KV_POSTO_PROP(bool, CodAutoCli)
    KV_POSTO_PROP(bool, CodAutoProd)
    KV_POSTO_PROP(bool, SuspendePC)
    KV_POSTO_PROP(bool, OpPOS)
    KV_POSTO_PROP(bool, POSLigado)
    KV_POSTO_PROP(bool, NotasSubDE)
    KV_POSTO_PROP(bool, UsoLotesOFF)
    KV_POSTO_PROP(bool, UsoEcraQTOFF)
    KV_POSTO_PROP(bool, NotasProduto)
    KV_POSTO_PROP(int16_t, OrdemLotes)
    KV_POSTO_PROP(int32_t, ReciboID)
    KV_POSTO_PROP(bool, ReciboBotao)
    KV_POSTO_PROP(QString, ReciboImpressora)
    KV_POSTO_PROP(QString, ReciboModelo)
    KV_POSTO_PROP(bool, TrocaBotao)
    KV_POSTO_PROP(QString, TrocaImpressora)
    KV_POSTO_PROP(QString, TrocaModelo)
    KV_POSTO_PROP(QString, TemplateBTTeclado)
    KV_POSTO_PROP(bool, AutorizaDescontos)
    KV_POSTO_PROP(QString, ValorMesaFormato)
    KV_POSTO_PROP(QString, TemplateBTAtalhos)
    KV_POSTO_PROP(QString, TemplateBTProdutos)
    KV_POSTO_PROP(QString, TemplateBTMesas)
    KV_POSTO_PROP(QString, TemplateBTMenus)
    KV_POSTO_PROP(QString, TemplateBTGerais)
    KV_POSTO_PROP(bool, VerV2012)
    KV_POSTO_PROP(bool, VerImagensMesa)
    KV_POSTO_PROP(bool, VerImagensProduto)
    KV_POSTO_PROP(bool, ListaDinamicaP)
    KV_POSTO_PROP(bool, ImpGuiaAnulada)
    KV_POSTO_PROP(bool, SaltaParaMesas)
    KV_POSTO_PROP(float, MesaValorInferior)
    KV_POSTO_PROP(float, MesaValorLargura)
    KV_POSTO_PROP(float, MesaValorAltura)
    KV_POSTO_PROP(bool, MesaValorEuro)
    KV_POSTO_PROP(bool, MesaValor)
    KV_POSTO_PROP(bool, MesaValorZero)
    KV_POSTO_PROP(bool, ForcaIVAPvp)
    KV_POSTO_PROP(bool, TecladoSimbPretos)
    KV_POSTO_PROP(bool, EstafetaImp)
    KV_POSTO_PROP(QString, CodServer)
    KV_POSTO_PROP(QString, PathCmdPDA)
    KV_POSTO_PROP(QString, MenuExterna)
    KV_POSTO_PROP(QString, AppExterna)
    KV_POSTO_PROP(QString, PathAppExterna)
    KV_POSTO_PROP(bool, UsoReceptor)
    KV_POSTO_PROP(int16_t, TimeMsg)
    KV_POSTO_PROP(bool, VerExistencia)
    KV_POSTO_PROP(QString, CodigoMesaFixa)
    KV_POSTO_PROP(bool, UsoEntProducao)
    KV_POSTO_PROP(int16_t, TpDesignBtProd)
    KV_POSTO_PROP(bool, BloqBtGaveta)
    KV_POSTO_PROP(bool, BloqBtConta)
    KV_POSTO_PROP(int16_t, ComoMensagem)
    KV_POSTO_PROP(QString, MesaFormato)
    KV_POSTO_PROP(bool, BackupSempre)
    KV_POSTO_PROP(int16_t, Shutdown)
    KV_POSTO_PROP(int16_t, Backup)
    KV_POSTO_PROP(bool, DesenhoMesas)
    KV_POSTO_PROP(int16_t, ConfirmaQuantidade)
    KV_POSTO_PROP(Currency, ImpressaoAutoValor)
    KV_POSTO_PROP(int16_t, TecladoNum)
    KV_POSTO_PROP(bool, UsaPedidos)
    KV_POSTO_PROP(bool, UsaMesas)
    KV_POSTO_PROP(int16_t, OpcaoBTLast)
    KV_POSTO_PROP(bool, ContaEsquerda)
    KV_POSTO_PROP(bool, BalancaActiva)
    KV_POSTO_PROP(bool, DisplayActivo)
    KV_POSTO_PROP(bool, BloqPagamento)
    KV_POSTO_PROP(bool, IgnoraFechocaixa)
    KV_POSTO_PROP(bool, TemArmazens)
    KV_POSTO_PROP(bool, LinhasBloqueadas)
    KV_POSTO_PROP(int16_t, CfgVisorPos)
    KV_POSTO_PROP(bool, CfgMesa)
    KV_POSTO_PROP(float, AtalhoLargura)
    KV_POSTO_PROP(int16_t, AtalhoLinhas)
    KV_POSTO_PROP(bool, AtalhoDireita)
    KV_POSTO_PROP(bool, Atalhos)
    KV_POSTO_PROP(bool, ProdutoImgText)
    KV_POSTO_PROP(bool, MesaImgText)
    KV_POSTO_PROP(int16_t, Estilo)
    KV_POSTO_PROP(bool, Maximizar)
    KV_POSTO_PROP(int16_t, TipoDocSel)
    KV_POSTO_PROP(bool, ConfirmaFecho)
    KV_POSTO_PROP(bool, ConfirmaDivisao)
    KV_POSTO_PROP(bool, AutoRefreshMesa)
    KV_POSTO_PROP(bool, MostraPrecos)
    KV_POSTO_PROP(bool, Actualizar)
    KV_POSTO_PROP(bool, ControloMesa)
    KV_POSTO_PROP(int32_t, DivContaDocId)
    KV_POSTO_PROP(QString, DivContaDocCod)
    KV_POSTO_PROP(int32_t, DivContaEntId)
    KV_POSTO_PROP(QString, DivContaEntCod)
    KV_POSTO_PROP(QString, FileMesas)
    KV_POSTO_PROP(QString, FileDesenhoMesas)
    KV_POSTO_PROP(QString, FileListaMesas)
    KV_POSTO_PROP(QString, NomeConfig)
    KV_POSTO_PROP(QString, FileProduto)
    KV_POSTO_PROP(QString, FileListaProdutos)
    KV_POSTO_PROP(QString, BtTotalImprimir)
    KV_POSTO_PROP(QString, BTTotalModelo)
    KV_POSTO_PROP(bool, PedidosManuais)
    KV_POSTO_PROP(int16_t, Visto1)
    KV_POSTO_PROP(int16_t, Visto2)
    KV_POSTO_PROP(int16_t, DiasEncomendas)
    KV_POSTO_PROP(int16_t, DiasDocumentos)
    KV_POSTO_PROP(int16_t, DiasSessao)
    KV_POSTO_PROP(bool, AbreSempre)
    KV_POSTO_PROP(int16_t, ScrSaverTime)
    KV_POSTO_PROP(bool, ScrSaverEnabled)
    KV_POSTO_RO(QString, SgrCaixaDesc)
    KV_POSTO_PROP(QString, SgrCaixaCodigo)
    KV_POSTO_PROP(int32_t, SgrCaixaID)
    KV_POSTO_RO(QString, CmpCaixaDesc)
    KV_POSTO_PROP(QString, CmpCaixaCodigo)
    KV_POSTO_PROP(int32_t, CmpCaixaID)
    KV_POSTO_RO(QString, TrcCaixaDesc)
    KV_POSTO_PROP(QString, TrcCaixaCodigo)
    KV_POSTO_PROP(int32_t, TrcCaixaID)
    KV_POSTO_RO(QString, RefCaixaDesc)
    KV_POSTO_PROP(QString, RefCaixaCodigo)
    KV_POSTO_PROP(int32_t, RefCaixaID)
    KV_POSTO_PROP(QString, ModeloGaveta)
    KV_POSTO_PROP(QString, FchCaixaDesc)
    KV_POSTO_PROP(int32_t, FchCaixaID)
    KV_POSTO_PROP(QString, FchCaixaCodigo)
    KV_POSTO_PROP(QString, AbtCaixaDesc)
    KV_POSTO_PROP(int32_t, AbtCaixaID)
    KV_POSTO_PROP(QString, AbtCaixaCodigo)
    KV_POSTO_PROP(QString, FileCfg)
    KV_POSTO_PROP(bool, Operacional)
    KV_POSTO_PROP(QString, ModeloMovimento)
    KV_POSTO_PROP(QString, ModeloResumo)
    KV_POSTO_PROP(QString, ModeloAbertura)
    KV_POSTO_PROP(QString, ModeloFecho)
    KV_POSTO_PROP(QString, ImprimirMovimento)
    KV_POSTO_PROP(QString, ImprimirResumo)
    KV_POSTO_PROP(QString, ImprimirAbertura)
    KV_POSTO_PROP(QString, ImprimirFecho)
    KV_POSTO_PROP(QString, ImprimirSenha)
    KV_POSTO_PROP(QString, ModeloSenha)
    KV_POSTO_PROP(int16_t, StockNegativo)
    KV_POSTO_PROP(int32_t, CaixaCentralID)
    KV_POSTO_PROP(int32_t, CaixaID)
    KV_POSTO_PROP(QString, CaixaCodigo)
    // The sale point's own series (SERIE=): its documents are taken from it while it is open.
    KV_POSTO_PROP(QString, SeriePropria)
    KV_POSTO_PROP(QString, CaixaCentralCodigo)
    KV_POSTO_PROP(QString, Balcao)
    KV_POSTO_PROP(int32_t, BancoID)
    KV_POSTO_PROP(QString, BancoCodigo)
    KV_POSTO_PROP(int32_t, CategoriaID)
    KV_POSTO_PROP(QString, CategoriaCodigo)
    KV_POSTO_PROP(int32_t, CCustoID)
    KV_POSTO_PROP(QString, CCustoCodigo)
    KV_POSTO_PROP(QString, EntidadeCodigo)
    KV_POSTO_PROP(QString, ArmazemCodigo)
    KV_POSTO_PROP(QString, RefInterna)
    KV_POSTO_PROP(QString, Expedicao)
    KV_POSTO_PROP(QString, LocalDescarga)
    KV_POSTO_PROP(int16_t, TipoPreco)
    KV_POSTO_PROP(int32_t, ArmazemID)
    KV_POSTO_PROP(int32_t, VendedorID)
    KV_POSTO_PROP(int32_t, EntidadeID)

private:
    static int idx(int i, int lo, int hi); // offset into a family; throws VbError 9 outside
    static QString colunaEstado(int16_t flag);
    QString caminhoPrograma(const QString& name) const;
    // Applies one line; false with the failure (number and description) when a value or an
    // index is out of range (the line is then skipped).
    bool LerLinhaCFG(const QString& line, long& numero, QString& descricao);
    QString lerDadosCFG();

    QString m_Pasta;
    db::Connection* m_AdoCn = nullptr;
    QStringList m_Rapidos;
    bool m_ImpressaoAuto = true;
    int16_t m_TotalTipoImpressao = 0;
    int16_t m_ProdutoLinhas = 0, m_ProdutoColunas = 0, m_MesaLinhas = 0, m_MesaColunas = 0;
    int16_t m_PagamentoSel = -1;
    int16_t m_IndiceConfig = -1;

    std::array<int32_t, 12> m_TipoDocID{};
    std::array<QString, 12> m_TipoDocCodigo, m_TipoDocDescricao, m_TipoDocModelo, m_TipoDocImprimir;
    std::array<bool, 12> m_TipoDocPrint{};
    std::array<int16_t, 12> m_TipoDocSAFT{};
    std::array<bool, 12> m_TipoDocMovTes{};
    std::array<int32_t, 7> m_PagamentoID{};
    std::array<QString, 7> m_PagamentoCod, m_PagamentoDesc, m_PagamentoImagem;
    std::array<bool, 7> m_PagamentoNumerario{};
    std::array<QString, 6> m_RefProduto, m_DescProduto, m_CodIIvaProduto;
    std::array<int32_t, 6> m_IdProduto{};
    std::array<Currency, 6> m_IvaProduto{};
    std::array<QString, 10> m_ModeloLocal;
    std::array<QString, 7> m_RelMenu, m_RelNome, m_RelUser;
    std::array<QString, 5> m_LetraNome, m_NomeImg;
    std::array<float, 5> m_LetraSize{};
    std::array<bool, 5> m_LetraBold{};
    std::array<float, 5> m_EspacoVert{}, m_EspacoHoriz{}, m_Efeito3D{}, m_Contorno{};
    std::array<bool, 8> m_BT_BorderVisible{};
    std::array<int16_t, 8> m_BT_Depth{};
    std::array<int32_t, 71> m_CorTouch{};
};

#undef KV_POSTO_PROP
#undef KV_POSTO_RO
