#pragma once
#include "listings/report/ValoresEspeciais.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"
#include "print/report/Relatorio.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class LigacaoUtilizador;
}

class cls2004ListaFazSQL;
class cls2004ListaProp;
class Cls2004ListaObjecto;
class cls2004ListaObjSeccao;
class GrelhaListagem;
namespace db {
class Connection;
}

// A computed label or field of the listing report: the section events set its value.
struct CampoEspecial {
    QString ComandoSQL;
    report::Controlo* Controlo = nullptr;
    QString Formato; // as stored, not converted
    qint16 Seccao = 0;
    bool EhCampo = false;
    bool Extenso = false;
    bool TemImagem = false;
    bool TemLigado = false;
    report::Controlo* ControloLigado = nullptr; // the picture or turned label that shows the field
    bool Especial = false;
};

// A control whose visibility a rule code decides while the report prints.
struct RegraObjecto {
    qint16 Regra = 0;
    qint16 Seccao = 0;
    report::Controlo* Controlo = nullptr;
};

// The run-time listing report for printing straight to a printer or a PDF: a fixed design of
// eleven sections (report and page header, three groups, detail, their footers) with hidden
// fields bound to the steering columns VerEstaLinha, VerColuna1..5, IdCtr1..3, TxtCtr1..2; every
// visible control is added while the report starts, from the listing's layout grid. It runs the
// listing's script through the caller's engine (whose work tables the caller drops), takes the
// final query as its data, and while it prints computes formulas, pictures, turned labels and
// visibility rules section by section. Computed values never stop the print: a failing label
// formula prints "#Erro#", a failing field formula keeps the field's value, unreadable numbers
// count as 0.
//
// Calling order: set the members, then PrintReport, or Executar (lays every page out; pages and
// exports through Relatorio()). One object serves one print. User-interface thread; events are synchronous.
// Executar fails (no pages) when the script was stopped (the operator left at a failing block,
// or a cancel), when the data query fails or when the print is cancelled.
class ar2004ListaCfg {
public:
    ar2004ListaCfg();
    ~ar2004ListaCfg();
    ar2004ListaCfg(const ar2004ListaCfg&) = delete;
    ar2004ListaCfg& operator=(const ar2004ListaCfg&) = delete;

    cls2004ListaFazSQL* FazCmdSQL = nullptr; // the caller's engine, not owned
    GrelhaListagem* GridCFG = nullptr;       // the caller's layout grid, not owned
    const cls2004ListaProp* Propriedades = nullptr;
    db::Connection* ConnAdo = nullptr;
    QString SQLSource; // the script with the entered values filled in
    QString Parametros;
    QString TituloMapa;
    qint16 TipoUso = 1;

    // Events, in declaration order.
    std::function<void()> OnBeginReport, OnEndReport, OnNoData;
    std::function<void(bool& eof)> OnFetchData;
    std::function<void(const QString& descricao)> OnError;
    std::function<void(qint32& maximo)> OnOpenBarra;
    std::function<void()> OnCloseBarra;
    std::function<void(qint32& passo)> OnGoBarra;
    // Asked before every step of the build, by the script engine and at every page; true cancels.
    std::function<bool()> PedidoCancelar;

    // The data initialisation (the engine's DataInitialize) and the print; no pages and the
    // cause on a stopped script (the cancel as the operator's, a failing block or the run's
    // connection as the engine's, its words apart) or a failing query.
    platform::Resultado Executar();
    // The callers' print: Executar, then every page to DeviceName (a CUPS queue; empty: the
    // default printer) without a dialog; the failure of either step.
    QString DeviceName;
    platform::Resultado PrintReport();
    // The build of the design from the layout grid: no grid, or a column that does not read,
    // fails as "ERRO AO PREPARAR/CONFIGURAR A LISTAGEM" (what was built so far stays and
    // prints); the operator's cancel as cancelled.
    platform::Resultado ConfigurarListagem();
    // What the data set-up could not do while the run went on (the build, the connection that
    // is not there or does not open, its words apart), in order since last taken; the caller
    // tells them after the run.
    std::vector<platform::Resultado> TiraAvisos() { return std::exchange(avisos_, {}); }
    void MostrarErroPreparacao();

    // The formula pass of one section (0-10) and the two formulas.
    void CalcularSeccao(qint16 s);
    QVariant FormulaCampo(int i, Currency valor, const QString& texto);
    QVariant FormulaEtiqueta(int i);
    void CarregarImagem(int i);

    report::Relatorio& Relatorio() { return rel_; }
    report::Seccao& SeccaoElemento(int elemento); // layout element 1-11
    // The build's tables; the formulas' record index i is element i - 1.
    const std::vector<CampoEspecial>& CamposEspeciais() const { return campos_; }
    const std::vector<RegraObjecto>& RegrasVisibilidade() const { return regras_; }

    // What the build stored of the page header, for the data initialisation.
    float Topo() const { return topo_; }
    float Esquerda() const { return esquerda_; }
    float Inferior() const { return inferior_; }
    qint16 Orientacao() const { return orientacao_; }

    // Current-row values of the last detail formatted.
    qint32 ValorVerLinha = 0;
    qint32 LinhaIdCtr1 = 0, LinhaIdCtr2 = 0, LinhaIdCtr3 = 0;
    QString LinhaTxtCtr1, LinhaTxtCtr2;

    // The readings of a field's text: its amount (regional, 0 when no number), the number it
    // begins with, and an amount's whole value (halves to even; outside 32 bits: 0).
    static Currency Montante(const QString& texto);
    static double Numero(const QString& texto);
    static qint32 Inteiro(Currency valor);

private:
    // The run's own connections (LigacaoUtilizador.h): the script's, and the data's that only reads.
    std::shared_ptr<db::LigacaoUtilizador> corrida_, leitura_;
    void desenhoFixo();
    void ligaEventos();
    void inicializaDados();
    platform::Resultado falhaConfiguracao(const QString& motor = {});
    platform::Resultado cancelaConfiguracao();
    bool configuraSeccao(int elemento);
    void configuraObjecto(report::Seccao& s);
    void regrasPagina();
    void regrasGrupo(int seccao, const QString& sufixo, bool repetido);
    void tornaVisivel(report::Controlo* c, bool v);
    QString textoCampo(const QString& nome);
    report::Field* fixo(report::Seccao& s, const QString& nome, const QString& campo);

    report::Relatorio rel_;
    ValoresEspeciais valores_;
    std::unique_ptr<Cls2004ListaObjecto> objecto_;
    std::unique_ptr<cls2004ListaObjSeccao> seccao_;
    std::vector<CampoEspecial> campos_;
    std::vector<RegraObjecto> regras_;
    QHash<QString, report::Field*> fixos_; // the design's hidden fields, by lower-case name
    std::vector<QString> resultados_; // summary fields: the formula's text, put back once prepared
    std::vector<std::pair<report::Controlo*, bool>> visiveisIniciais_;
    float topo_ = 0, esquerda_ = 0, inferior_ = 0;
    qint16 orientacao_ = 0;
    bool construido_ = false, parado_ = false;
    int totalPaginas_ = 0; // known in the second pass when a rule asks for the last page
    platform::Resultado paragem_; // why the build stopped, once parado_
    std::vector<platform::Resultado> avisos_;
};
