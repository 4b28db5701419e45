#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

// A panel or button of the sale screen as the till session drives it. The sale screen hands
// one adapter per control; the session never sees a widget.
class ControloEcra {
public:
    virtual ~ControloEcra() = default;
    virtual bool visivel() const = 0;
    virtual void setVisivel(bool v) = 0;
    virtual bool activo() const = 0;
    virtual void setActivo(bool v) = 0;
    virtual QString texto() const { return {}; }
    virtual void setTexto(const QString&) {}
};

// The till session: the open session of this sale point's till (read from Sessao), the list
// of logged-on operators (at most 15) with the active one, and the state of the sale screen
// (which panels show, by state number). Codes are held in upper case; each entry's password
// is what a typed one is checked against (EntradaUtilizador::ConfereSenha): the stored hash,
// or an older row's deciphered password until that row is converted, kept only in memory. One program-wide instance, sessao(),
// created by the start routine; user-interface thread only.
class clsPostoVenda;

class clsSessao {
public:
    static constexpr int MaximoUtilizadores = 15;

    short TotalUsers() const { return short(users_.size()); }
    // Appends an entry, or refreshes the one of that code; its slot (from 1), or 0 when the
    // list is full (also for a code already held).
    short AddUser(const QString& codigo, const QString& senha, const QString& nivel, const QString& permissoes,
                  bool mudarSenha);
    // Makes that entry the active one (codes compared in upper case); an unknown or empty
    // code clears the active user. Its slot, 0 when not found.
    short SelectUser(const QString& codigo);
    // Removes the entry, moves the later ones up and clears the active user; false when
    // the code is not held.
    bool DeleteUser(const QString& codigo);
    // Slot n from 1; empty texts / false outside 1..TotalUsers.
    QString NomeUser(int n) const;
    QString SenhaUser(int n) const;
    QString PermissaoUser(int n) const;
    QString AutorizacaoUser(int n) const;
    bool ChangePwdUser(int n) const;
    // The new stored password into that entry, clearing its must-change flag.
    bool RegistarNovaSenha(const QString& codigo, const QString& senha);

    short UserActivo() const { return activo_; } // slot of the active user, 0 for none
    QString CodigoActivo() const { return NomeUser(activo_); }
    // The active user as SelectUser copied it: code in upper case, stored password, level digits
    // and permission string (the last kept when a selection finds nobody).
    short ActivoNum() const { return activo_; }
    QString ActivoUser() const { return activoUser_; }
    QString ActivoPwd() const { return activoPwd_; }
    QString ActivoPermi() const { return activoPermi_; }
    QString ActivoAutorizacoes() const { return activoAutorizacoes_; }

    // The sale screen's status bar panel that shows the active user's code, when attached.
    std::function<void(const QString&)> MostraUtilizador;

    void Limpar() { users_.clear(); activo_ = 0; }

    // ---- the open session of this till --------------------------------------------------
    // The station whose till and connection the session works on (null: the program's).
    clsPostoVenda* Posto = nullptr;
    int32_t SessaoPrincipalID = 0; // IdSessao of the open session; 0 none
    int32_t SessaoNumero = 0;
    QDate SessaoData = QDate::currentDate();
    QString CodeAT;
    int32_t DocTransID = 0;
    int32_t SessaoOutroID = 0;

    // Loads the open session of the station's till (CaixaID on the station's connection):
    // true when one is open (its fields loaded), false when none is (the fields cleared) or no
    // till is configured (fields unchanged). A failure when it cannot be read (no connection,
    // a database error): the fields are then unchanged. On a production terminal always
    // session 1 of today.
    platform::ResultadoDe<bool> LoadInfoSessao();
    // Whether SessaoPrincipalID is still open: a read that must find exactly its open row. A
    // failure when that cannot be told (a database error, a connection that is not open), so
    // the caller tells that failure, not a closed session. Always open on a production terminal.
    platform::ResultadoDe<bool> EstadoSessao();
    // The working date for what only needs a date: the open session's, today when none is
    // open or that cannot be told.
    QDate DataDeTrabalho()
    {
        const platform::ResultadoDe<bool> r = EstadoSessao();
        return r && *r ? SessaoData : QDate::currentDate();
    }
    // What the operator reads of a failure of EstadoSessao: in Portuguese only (the engine's
    // own lines are for the log), saying, when it was a sale, that the sale was not recorded.
    static QString MensagemSemLigacao(const platform::Resultado& falha, bool venda);
    // That failure with those words for the operator, its kind and the engine's words kept.
    static platform::Resultado FalhaAoVerificar(const platform::Resultado& falha, bool venda)
    {
        return platform::Resultado::falha(falha.tipo(), MensagemSemLigacao(falha, venda), falha.textoMotor());
    }
    // Opens a session of the station's till on the station's connection and loads it; run it
    // inside the caller's transaction, which rolls back on a failure. sCodAT is trimmed in
    // place (emptied when the station does not use AT codes). Refused: no till, an AT code
    // missing, unknown or found twice; a conflict: another session of this till already open
    // (also one another sale point opened a moment ago: the insert is guarded and the database
    // keeps one open row per till); else "ERRO:" and the database's text, of its kind.
    platform::Resultado InserirNovaSessao(const QDate& dData, Currency vvalor, int32_t lNumero, QString& sCodAT);
    // Closes the open session with its cash totals (FechoSessao = debit - credit) and reloads
    // the session fields; run it inside the caller's transaction, which rolls back on a
    // failure. Only a session still open is closed: of two sale points closing the same
    // session, the second changes no row and gets a conflict. Done also when no till is
    // configured (nothing written). The engine's failure of its kind, also when the closed
    // session cannot be read back. The totals in a second currency are not stored.
    platform::Resultado FecharSessao(int32_t IdFecho, Currency vDebito, Currency vCredito, Currency vDebitoOutra, Currency vCreditoOutra);

    // ---- the sale screen's state ---------------------------------------------------------
    // Controls handed once by the sale screen (not owned; a missing one is skipped).
    ControloEcra *objMesas = nullptr, *objMsg = nullptr, *objProdutos = nullptr, *objPOS = nullptr,
                 *objTalao = nullptr, *objTapar = nullptr, *objBotao = nullptr, *objTransfMesas = nullptr,
                 *objBotaoMove = nullptr, *objBotaoTransf = nullptr, *objBotaoPag = nullptr,
                 *objBotaoProd = nullptr, *objMenu = nullptr;
    // The status bar panels by key ("USER", "DATA", "SESSAO", "CONFIG", "DOC").
    std::function<void(const QString& chave, const QString& texto)> objStatusBar;
    // The sale screen's help topic, and its answer to the counter-entry state.
    std::function<void(int)> AjudaContexto;
    std::function<void()> OnActivatePOS;
    // The configuration name shown in the "CONFIG" panel.
    std::function<QString()> NomeConfig;

    int32_t CurrentSessao = -1;
    int32_t LastSessao = -1;
    bool ModoPOS = false;
    bool CfgMesa = true;
    QString DescBTMesa() const { return CfgMesa ? QStringLiteral("Mesa") : QStringLiteral("Cartão"); }
    QString Mensagem() const { return objMsg ? objMsg->texto() : QString(); }
    void setMensagem(const QString& t) { if (objMsg) objMsg->setTexto(t); }
    QString UltimoDoc() const { return ultimoDoc_; }
    void setUltimoDoc(const QString& t);

    // Switches the screen to a state (-1, 0 to 5, 9); false and nothing changed otherwise.
    bool ActivarSessao(int32_t estado);
    // 0 (no active user / no open session, with the reason in the message panel), else 1
    // with tables or 2 without.
    int SeleccionarEstado(bool usaMesas);
    void MostraDadosSessao();

private:
    struct Entrada {
        QString codigo, senha, nivel, permissoes;
        bool mudar = false;
    };
    int procura(const QString& codigo) const; // index or -1
    const Entrada* slot(int n) const { return n >= 1 && n <= int(users_.size()) ? &users_[size_t(n - 1)] : nullptr; }

    clsPostoVenda& posto() const;
    // The transport document of an AT code in one table: its id; refused when it is not
    // there or there twice.
    platform::ResultadoDe<int32_t> procuraCodigoAT(const QString& tabela, const QString& codigo);

    std::vector<Entrada> users_;
    short activo_ = 0;
    QString activoUser_, activoPwd_, activoPermi_, activoAutorizacoes_;
    QString ultimoDoc_;
};

clsSessao& sessao();
