#pragma once
#include "db/Connection.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>

namespace db { class Connection; class Lote; }

// Read accessor (and, for KV_RW, a write accessor set<Name>) of one stored property.
#define KV_R(T, N) \
public: T N() const { return m_##N; } \
private: T m_##N{};
#define KV_RW(T, N) \
public: T N() const { return m_##N; } void set##N(const T& v) { m_##N = v; } \
private: T m_##N{};

// The document type record: one TipoDocumento row with its annex texts and the current
// user's rights on it, the numbers the last numbering gave and the settings derived from both.
// Each holder creates its own record, hands it its connection (setAdoNum: borrowed, never
// opened or closed here), loads a type with CarregaDocumento and reads the properties.
// The load, the numbering and the checks answer a platform::Resultado: Recusada (the type or
// a rule said no, the text says which), Motor (the engine or the connection failed, its words
// in textoMotor), Conflito (the counter gave no number: another sale point moved the series'
// row meanwhile, and the caller's unit may be repeated). CarregaNovoNumero moves the type
// row's counter in one update; it is meant to run inside the caller's save transaction,
// whose rollback gives the number back. One record, one thread.
//
//   if (const platform::Resultado r = tipo.CarregaDocumento(id, QString()); !r) return r;
//   const platform::ResultadoDe<qint32> n = tipo.CarregaNovoNumero(data);
class Cls2004Numeracao {
public:
    Cls2004Numeracao();

    // Read-time properties.
    bool ObrigaQRCode(const QDate& data) const;
    bool SAFTAssinar(const QDate& data) const;
    bool SerieAtivaAT() const { return m_SerieStatusAT == 1 || m_SerieStatusAT == 4; }
    // The refusal of a signing series a restore closed (it lost printed documents); empty
    // when it is not closed.
    QString SerieFechada() const;
    // The refusal of a series held on a sale point's word (SerieRetida): who found what, when,
    // and the way on; empty when it is not held or the hold is unread. Throws db::DbError.
    static QString SerieRetida(db::Connection& cn, qint32 idTipoDoc);
    // Who held it: "pelo posto X (login Y do servidor, sessão Z) em 2027-01-04 10:00:00", as the
    // hold recorded it (the login and session the server saw, whatever name the caller gave);
    // "" when not held.
    static QString OrigemRetencao(db::Connection& cn, qint32 idTipoDoc);
    QString CAE() const { return m_UsaOutroCAE ? m_CAE : QString(); }
    bool UsaTextosAnexos() const;
    bool ProcessaLotesIsolados() const { return m_LotesIsolados > 0; }
    bool DevolucaoLotes() const { return m_LotesIsolados == 5 || m_LotesIsolados == 8; }
    bool CalculoEspecial() const { return m_CEPvp && !m_Formula.trimmed().isEmpty(); }
    bool UsaRegra() const { return m_Regra > 0 || m_RegraEntidade > 0 || m_RegraLinha > 0; }
    bool UsaRegraEntidade() const { return m_RegraEntidade > 0; }
    bool UsaRegraLinha() const { return m_RegraLinha > 0; }
    bool Trancado() const { return m_ResumoCC || m_Bloqueado; }
    QString TextoImp1() const { return m_TextoImp1.trimmed().isEmpty() ? QStringLiteral("2ºModelo") : m_TextoImp1; }
    void setTextoImp1(const QString& v) { m_TextoImp1 = v; }
    QString TextoImp2() const { return m_TextoImp2.trimmed().isEmpty() ? QStringLiteral("Listagem") : m_TextoImp2; }
    void setTextoImp2(const QString& v) { m_TextoImp2 = v; }
    QString SQLProdutos() const { return u' ' + m_FiltroProdutos.trimmed() + u' '; }
    bool FiltraProdutos() const { return !m_FiltroProdutos.trimmed().isEmpty(); }
    bool encomenda() const { return m_OperacaoStock == 12; }
    bool Proposta() const { return m_OperacaoStock == 16; }
    bool Guia() const { return m_TipoSaft == 12 || m_TipoSaft == 13; }
    bool StockDevLotes() const { return (m_OperacaoStock == 0 || m_OperacaoStock == 10) && m_MovStock; }
    bool ProcessaStock() const { return (m_Requisicao > 0 && m_TipoEntidade == 2) || m_ProcEncSemStock || m_MovStock; }
    bool Factura() const { return m_SAFTSigla == u"FS" || m_SAFTSigla == u"FR" || m_SAFTSigla == u"FT"; }
    bool eTaxFree() const { return m_SAFTSigla == u"FR" || m_SAFTSigla == u"FT"; }
    bool Credito() const { return m_SAFTSigla == u"NC"; }
    bool DevolucaoQT() const;

    // Indexed properties; an index outside the bounds throws platform::VbError (9).
    QString TituloTexto(int i) const;
    QString Notas(int i) const;
    QString ExtraTexto(int i) const;
    QString ExtraVisto(int i) const;
    QString ExtraData(int i) const;
    QString TextoDefault(int i) const;
    void setTextoDefault(int i, const QString& v);

    void setAdoNum(db::Connection* cn) { adoNum_ = cn; }
    // A holder that loads the same type again and again (the sale point, at every sale) keeps
    // the record the last load made: a load whose row is unchanged but for its number counter
    // takes that record back instead of reading every setting anew. The row is read every time.
    void setGuardaCarga(bool v)
    {
        guardaCarga_ = v;
        if (!v) carga_.reset();
    }
    db::Connection* adoNum() const { return adoNum_; }
    // Code of the logged-in user: the user-right test and the counter rows carry it.
    void setCodigoUtilizador(const QString& v) { codigoUtilizador_ = v; }
    // Until set, the program's current user (users::userFact().CODIGO).
    QString CodigoUtilizador() const;

    // The type's next processing number (also ProcessamentoGerado).
    platform::ResultadoDe<qint32> CarregaNovoProcessamento();
    // The series' next number (also NumeroGerado; the entity's or the month's number too,
    // where the type numbers so: the entity is EntidadeID, set before, and a type numbered per
    // entity refuses to number for none).
    platform::ResultadoDe<qint32> CarregaNovoNumero(const QDate& DataDocumento);
    // Its two halves, for a caller that moves the counter inside a statement of its own: the
    // checks and the counter's update (the refusal when no number may be given), then its
    // answer taken (rs: the update's row, NumUltDoc and DestTipoDoc, or none).
    platform::ResultadoDe<db::Connection::Instrucao> NovoNumeroSql(const QDate& DataDocumento);
    platform::ResultadoDe<qint32> TomaNovoNumero(const db::Recordset& rs, const QDate& DataDocumento);
    // The number takes nothing but the counter (no per-entity or monthly number, no borrowed
    // series): what a caller needs to move the counter inside a statement of its own.
    bool NumeroSoDoContador() const { return !m_NumeraEntidade && !m_NumeraMensal && m_DocAssociado < 1; }
    // What the header's NumSeqEntidadeDoc stores: the entity's number where the type numbers
    // per entity, else 0 (never a number left from another type loaded before).
    qint32 NumeroDaEntidade() const { return m_NumeraEntidade ? m_NumeroGeradoEntidade : 0; }
    platform::Resultado CarregaDocumento(qint32 mIdTipoDoc, const QString& mCodDoc);
    // The read CarregaDocumento makes of that type (for sending it ahead, db::Connection::Antecipa).
    db::Connection::Instrucao Leitura(qint32 mIdTipoDoc, const QString& mCodDoc) const;
    QString FormatNumDoc(qint16& nNumDigitos, bool fmtEspecial);
    // Whether the entity passes the type's filter; a filter the engine cannot run is its failure
    // ("ERRO NO SQL DE FILTRO DA ENTIDADE", the engine's words apart), the caller's unit kept.
    platform::ResultadoDe<bool> EntidadeValida(qint32 mEntidade);
    platform::Resultado ValidarNumeracao(qint32 numero, const QDate& DataEmissao, qint32 NumMes, qint32& DocId);
    // ValidarNumeracao without the date's own checks (ValidarDataEmiDocumento): the number
    // against the order of the series and the month number. Its reads throw db::DbError.
    platform::Resultado ValidarSequenciaNumeracao(qint32 numero, const QDate& DataEmissao, qint32 NumMes, qint32& DocId);
    // Its two halves, for a caller that runs the order check inside a statement of its own:
    // the query whose rows are the series' documents out of order with the number and date
    // (false: the type keeps no order), and the month number's check.
    bool OrdemNumeracao(qint32 numero, const QDate& DataEmissao, QString& sql, QVariantList& p) const;
    // The same with the number given by an expression of the caller's statement (numeroSql).
    bool OrdemNumeracao(qint32 numero, const QDate& DataEmissao, const QString& numeroSql, QString& sql, QVariantList& p) const;
    static QString OrdemInvalida() { return QStringLiteral("Sequência de numeração/Data de emissão é inválida."); }
    // Throws db::DbError when its read fails.
    platform::Resultado ValidarNumeroMes(qint32 NumMes, qint32 DocId);
    // With lote, its reads (the export lock, the closed periods) are joined to it instead of
    // asked now: the caller sends them with its next writes, and their refusals come first.
    platform::Resultado ValidarDataEmiDocumento(const QDate& DataEmissao, bool DocDeAdiantamento, db::Lote* lote = nullptr);
    // Net totals of a saved document's service lines and other lines (by their product).
    struct SomasLinhas {
        Currency servicos, outros;
    };
    // somas: the document's totals when the caller read them already; otherwise they are read
    // (a failed read throws db::DbError).
    platform::Resultado ValorValido(Currency vvalor, bool bParticular, qint32 DocID, const SomasLinhas* somas = nullptr);
    // Whether the type's print control lets this entity's document print; a check the engine
    // could not make is its failure ("CONTROLO DE IMPRESSÃO EM TIPO DE DOCUMENTO"), after which
    // printing stays allowed. The caller's unit is kept either way.
    platform::ResultadoDe<bool> PodeImprimir(qint32 entidade);

    // The number formatted with a mask of FormatNumDoc (quoted text, "0" and "#" positions).
    static QString FormatarNumero(qint64 numero, const QString& mascara);
    // FormatarNumero as an SQL expression of the number given by numeroSql (a positive
    // integer), left to `largura` characters; its texts are appended to p in order.
    static QString FormatarNumeroSql(const QString& numeroSql, const QString& mascara, int largura, QVariantList& p);
    // The series seal of a type's tax-authority data (empty without a validation code).
    // The SAF-T code of a SAF-T document kind (TipoDocumento.SAFTTipoDoc), "FS"; empty for none.
    static QString SiglaSaft(int tipoSaft);
    static QString GerarChaveSerie(const QString& serie, int tipoSaft, const QString& codValidacao, int status, qint32 idTipoDoc);
    // MaximoValorDoc of the type when it limits its values (LimitaValores), else 0 (also for a
    // type not found), read as a load reads them but in one small read: for a check made at
    // every line. Throws db::DbError.
    static Currency MaximoValorTipo(db::Connection& cn, qint32 idTipoDoc);
    // The same from the type's Extra3Doc and VMaxTipoDoc as read.
    static Currency MaximoValorDe(const QString& extra3Doc, const QString& vmaxTipoDoc);

    KV_R(QString, SerieChaveGerada)
    KV_R(QString, SerieChaveValida)
    KV_R(qint16, SerieStatusAT)
    KV_R(QString, CodValidacaoAT)
    KV_R(QString, EmailAssunto)
    KV_R(QString, EmailMensagem)
    KV_R(QString, EmailCC)
    KV_R(QString, EmailBCC)
    KV_R(bool, EmailPersonalizado)
    KV_R(QString, DataDigitalSign)
    KV_R(bool, EnvioEmailDireto)
    KV_R(bool, PodeDigitalSign)
    KV_R(bool, PodeIgnorarStock)
    KV_R(bool, CancelaDescontosCab)
    KV_R(bool, ValidarExpedicao)
    KV_R(qint32, RegraEstado)
    KV_R(bool, RetencaoON)
    KV_R(bool, DataVencOFF)
    KV_R(qint16, fmtNumDigitos)
    KV_R(qint32, AnoMesNumGerado)
    KV_R(qint32, NumGeradoMes)
    KV_R(bool, NumeraMensal)
    KV_R(bool, NoLIneCC)
    KV_R(bool, Anexo4041Excl)
    KV_R(bool, Anexo4041Incl)
    KV_R(qint32, RegraSituacao)
    KV_R(qint32, RegraProcessamento)
    KV_R(QString, ListaEstados)
    KV_R(bool, UsaOutroCAE)
    KV_R(bool, PersonalizaSupl)
    KV_R(bool, UsaLocalPassagem)
    KV_R(bool, PodeReadOnly)
    KV_R(bool, PodeReadWrite)
    KV_R(bool, CCorrente)
    KV_R(bool, Facuracao)
    KV_R(bool, DocTipoInterno)
    KV_R(qint32, TipoContactoID)
    KV_R(bool, StopUniLineares)
    KV_R(bool, CreditoRappel)
    KV_R(bool, EditarColunaIVA)
    KV_R(bool, GrupoTransfDestino)
    KV_R(bool, GrupoTransfOrigem)
    KV_RW(bool, IntContaTerceiros)
    KV_RW(bool, VerTQtAss)
    KV_RW(bool, Estorno)
    KV_RW(bool, IntegrarPUC)
    KV_RW(qint16, TipoSaft)
    KV_RW(bool, IgnoraPvpGuia)
    KV_RW(bool, AnulaLinhasProc)
    KV_RW(bool, StopImpRefNotas)
    KV_RW(bool, StopImpRefExt)
    KV_RW(bool, StopImpRefInt)
    KV_RW(bool, EditarSeFechado)
    KV_RW(bool, ImportaCarga)
    KV_RW(bool, ControloImpAT)
    KV_RW(bool, FazPrecosPVP)
    KV_RW(bool, DesligarImpDoc)
    KV_R(qint32, RegraLinha)
    KV_R(qint16, UsoSaftDoc)
    KV_R(bool, DocTipoAutoFactura)
    KV_R(bool, DocTipoDevolucao)
    KV_R(bool, DocTipoFactura)
    KV_R(bool, DocConferirEntrega)
    KV_R(qint32, RefCCLinhaID)
    KV_R(bool, DocTranspEnvioWS)
    KV_R(qint16, DocTranspEnvioTipoWS)
    KV_R(bool, DocTransporte)
    KV_R(qint16, LimiteUsoTipo)
    KV_R(QString, LimiteUsoData)
    KV_R(bool, NegativosLinhas)
    KV_R(bool, ReciboCaixa)
    KV_R(bool, ReciboGeral)
    KV_R(bool, CreditoArmOFF)
    KV_R(bool, ProcEncSemStock)
    KV_R(bool, ForcaLinhas)
    KV_R(bool, Adiantamentos)
    KV_R(bool, UsaMolduras)
    KV_R(QString, SAFTdesignacao)
    KV_R(QString, SAFTSigla)
    KV_R(QString, SAFTSerie)
    KV_RW(bool, SAFTAssinarProperty)
    KV_R(bool, DescEspParaCCTes)
    KV_R(bool, PassaObsProduto)
    KV_R(qint16, LotesIsolados)
    KV_R(bool, UsaNumerosSerie)
    KV_R(qint32, PesquisaProdutos)
    KV_R(qint32, PesquisaEntidade)
    KV_R(bool, EcraQualidade)
    KV_R(bool, UsaPUV)
    KV_R(qint16, Requisicao)
    KV_R(bool, VerVendedor)
    KV_R(bool, IgnoraComposto)
    KV_R(bool, DeveAnexar)
    KV_R(QString, TextoY)
    KV_R(QString, TextoX)
    KV_R(QString, Formula)
    KV_R(bool, LotesPorArmazem)
    KV_R(bool, IgnoraLotes)
    KV_R(bool, DtEDtV)
    KV_R(bool, TruncaDescontos)
    KV_R(QString, RefVarq)
    KV_R(qint32, PastaID)
    KV_R(qint32, SeparadorID)
    KV_R(bool, PlanoEnc)
    KV_R(qint16, TipoImpressao)
    KV_R(QString, ModeloMail)
    KV_R(qint16, NumLinhasMail)
    KV_R(qint16, NumViasMail)
    KV_R(qint32, IdD1)
    KV_R(qint32, IdD2)
    KV_R(bool, DescontoFrete)
    KV_R(qint16, IndicePeso)
    KV_R(qint32, Atalho1)
    KV_R(qint32, atalho2)
    KV_R(bool, DesligaFiltroEnt)
    KV_R(bool, Periodico)
    KV_R(bool, EcraSuplementar)
    KV_R(bool, NumeraGT)
    KV_R(bool, TaxasCancela)
    KV_R(bool, TaxasForca)
    KV_R(qint32, Ecra1)
    KV_R(qint32, Regra)
    KV_R(qint32, RegraEntidade)
    KV_R(QString, SQL_Descontos)
    KV_R(QString, ST_Existencia)
    KV_R(QString, ST_Disponivel)
    KV_R(bool, PagAutorizado)
    KV_R(bool, UsaDescontosFin)
    KV_R(bool, DocumentoRemoto)
    KV_R(bool, ResumoCC)
    KV_R(bool, UsaCodBarEspeciais)
    KV_R(Currency, MaximoValorDoc)
    KV_R(Currency, MinimoValorDoc)
    KV_R(bool, LimitaValores)
    KV_R(bool, LinhaDupla)
    KV_R(bool, PesqCodBar)
    KV_R(bool, AlteraEstado)
    KV_R(bool, IncluirTaxasPvp)
    KV_R(qint16, DefaultImp)
    KV_R(qint16, DefaultVer)
    KV_R(qint16, DefaultEmail)
    KV_R(bool, GravarAberto)
    KV_R(bool, AnulaComissao)
    KV_R(bool, Bloqueado)
    KV_R(bool, AvisoPMVMMV)
    KV_R(bool, StockData)
    KV_R(bool, MantemIliquido)
    KV_R(bool, ForcaIvaInc)
    KV_R(qint32, DocAssistencia)
    KV_R(bool, PuxaDataDisp)
    KV_R(bool, PMCOnLine)
    KV_R(qint16, TipoPreco)
    KV_R(qint32, UltimoNumero)
    KV_R(qint32, ListagemNumero)
    KV_R(bool, AvisoCredito)
    KV_R(bool, EspecialOp)
    KV_R(qint16, OpEspecial1)
    KV_R(qint16, OpEspecial2)
    KV_R(qint16, LetrasUso)
    KV_R(bool, DescontosEspeciais)
    KV_R(bool, ValidarCompra)
    KV_RW(QString, ContaIVADebCEE)
    KV_RW(QString, ContaIVACreCEE)
    KV_R(bool, IntCVPorDoc)
    KV_R(bool, IntCV)
    KV_R(bool, Dualidade)
    KV_R(bool, VariosArmazens)
    KV_R(bool, Agravamento)
    KV_R(Currency, AgravTaxa)
    KV_R(qint16, AgravTipo)
    KV_R(qint32, AgravDoc)
    KV_RW(qint32, EntidadeDefault)
    KV_R(bool, ProcessarAuto)
    KV_R(bool, PrecosBloqueados)
    KV_RW(bool, DadosEntBloqueados)
    KV_RW(qint32, EntidadeID)
    KV_RW(qint32, NumeroGeradoEntidade)
    KV_RW(bool, NumeraEntidade)
    KV_RW(bool, PodeMudarArmazem)
    KV_RW(bool, PodeMudarData)
    KV_RW(bool, CancelaDescontos)
    KV_RW(qint16, ControlaMargemMinima)
    KV_RW(qint16, ControlaPvpMinimo)
    KV_RW(qint16, ControloDataOp)
    KV_RW(qint16, ControloData)
    KV_RW(bool, NumeracaoSeq)
    KV_RW(bool, PagaRecebe)
    KV_RW(qint32, Armazem)
    KV_RW(QString, ContaCustoCP)
    KV_RW(QString, ContaCusto)
    KV_RW(qint32, CCustoCC)
    KV_RW(bool, ForcaVendedor)
    KV_RW(bool, ForcaCCusto)
    KV_RW(qint16, IntDescricao)
    KV_RW(qint32, ContaID)
    KV_RW(bool, AceitaLetras)
    KV_RW(qint32, DocAssociado)
    KV_RW(bool, TodasEntidades)
    KV_RW(bool, TodosUsers)
    KV_RW(bool, UserDoc)
    KV_RW(bool, Activo)
    KV_RW(QString, FiltroEntSQL)
    KV_RW(qint16, Natureza)
    KV_RW(bool, Responsabilidades)
    KV_RW(qint16, NaturezaIntegrar)
    KV_RW(QString, ContaPagamento)
    KV_RW(QString, CodDocCTB)
    KV_RW(QString, CodDiarioCTB)
    KV_RW(qint32, IdDocTes)
    KV_RW(bool, IntegraCTB)
    KV_RW(QString, ContaCCVCP)
    KV_RW(QString, ContaCCV)
    KV_RW(QString, ContaIVA)
    KV_RW(QString, ContaMerc)
    KV_RW(QString, ContaEnt)
    KV_R(QString, ContaDescFin)
    KV_RW(bool, FazMovTesouraria)
    KV_RW(qint16, NumViasCC)
    KV_RW(qint16, NumLinhasCC)
    KV_RW(QString, ModeloImpCC)
    KV_R(qint16, CtrEncPendentes)
    KV_RW(QString, FormatoDoc)
    KV_R(bool, ActExi)
    KV_R(bool, ActValor)
    KV_R(qint16, LimiteCredito)
    KV_R(bool, ActQuantidade)
    KV_R(qint16, OperacaoStock)
    KV_R(qint16, MovimentoCC)
    KV_R(qint16, TipoEntidade)
    KV_R(qint16, CampoStock)
    KV_R(qint16, TipoMovimento)
    KV_R(bool, PodeSerProcessado)
    KV_R(bool, PodeProcessar)
    KV_R(QString, ModeloImpressao)
    KV_R(QString, TextoImpressao)
    KV_R(bool, MovStock)
    KV_R(qint16, NumLinhas)
    KV_R(qint16, NumVias)
    KV_R(QString, Designacao)
    KV_R(QString, CODIGO)
    KV_R(qint32, ProcessamentoGerado)
    KV_R(qint32, NumeroGerado)
    KV_RW(qint32, IdTipoDoc)
    KV_RW(qint16, TipoDocumento)

private:
    bool TemDireitoUtilizador(qint32 id);
    bool ExisteOrigemProcessamento(qint32 id);
    bool ExisteDestinoProcessamento(qint32 id);
    qint32 PrimeiroArmazem();
    void SeparaFormula(const QString& texto);
    bool AssociadoNaoCliente();
    static bool CaracteresSerieValidos(const QString& serie);
    platform::Resultado CarregaNumeroEntidade();
    platform::Resultado CarregaNumeroMes(const QDate& data);
    void aplicarTabelaSaft();
    void aplicarRegrasAssinatura(bool completo);

    // The record as the last load made it, with the row it was made from: loading the same
    // type again from a row equal but for its counter takes it back whole instead of reading
    // every setting anew (a sale point loads its type at every sale). Kept only when the load
    // read nothing but that row (no other query, no clock).
    struct Carga;
    std::shared_ptr<const Carga> carga_;
    bool guardaCarga_ = false;
    int leiturasExtra_ = 0; // other reads the load in progress made

    db::Connection* adoNum_ = nullptr;
    qint32 origemNumero_ = 0; // the row whose counter the last NovoNumeroSql moves
    QString codigoUtilizador_;
    QString m_CAE;
    bool m_CEPvp = false;
    QString m_TextoImp1, m_TextoImp2, m_FiltroProdutos;
    std::array<QString, 7> tituloTexto_{}, notas_{};
    std::array<QString, 4> extraTexto_{}, extraVisto_{};
    std::array<QString, 2> extraData_{};
    std::array<QString, 6> textoDefault_{};
};

#undef KV_R
#undef KV_RW
