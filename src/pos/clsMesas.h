#pragma once
#include "platform/Currency.h"

#include <QString>
#include <cstdint>
#include <vector>

class QPixmap;

// The sale screen's table list: the tables (or account cards) of the tables screen, numbered
// from 1 in loading order, with their group, page and place on the page, the current table,
// the transfer table and the pending table operation. Per-table getters give a neutral value
// for an index outside the list ("" for texts, 0 for numbers and flags, -1 for page, button
// and plan positions) and setters ignore it. Pictures are the screen's (not owned).
// UI thread only.
class clsMesas {
public:
    // What RegistaMesa takes, in that order.
    struct Registo {
        QString codigo, nome, grupo;
        int16_t numeroGrupo = -1, pagina = 0, indiceBT = 0, indiceDesenho = 0;
        bool engano = false;
        QString dono;
        int32_t clienteId = 0;
        QString clienteCodigo, clienteNome;
        Currency maximo;
        bool pedeCliente = false;
    };
    // The customer data kept on a table for its later lookups and checkout.
    struct DadosCliente {
        int32_t id = 0;
        QString codigo, nome, morada, localidade, codigoPostal, email, nif, codigoPais;
        bool particular = true;
        QString telefone, observacao;
        bool descontosClasse = false;
        QString classeDesconto;
        Currency desconto1, desconto2;
    };

    void Limpar();
    // Appends a table (not open, state 0, blocked 0, price level 0, value 0, text over picture
    // as MesaImgText); its index from 1. A page above NumeroPaginas becomes the last page,
    // starting at this table, with its group.
    int RegistaMesa(const Registo& r);
    int TotalMesas() const { return int(mesas_.size()); }
    int16_t NumeroPaginas() const { return int16_t(paginas_.size()); }
    int16_t IndicePrimeiraMesaPagina(int16_t p) const;
    int16_t IndiceGrupoMesaPagina(int16_t p) const;
    // Index of the first table whose code equals it (without regard to case), -1 when none:
    // PesquisaMesa compares as given, MesaIndice both sides trimmed.
    int PesquisaMesa(const QString& codigo) const;
    int MesaIndice(const QString& codigo) const;

    int16_t Operacao = 0;    // 0 none, 1 choosing the target of a transfer
    // Caption template of the current and transfer table: "$T"/"$t" the account word (upper
    // case / capitalised), "$D"/"$d" the table's name, "$U"/"$u" its owner ("*" for none).
    QString Formato;
    bool UsaMesa = true;     // tables (true) or account cards
    bool MesaImgText = true; // the station's text-over-picture setting for new tables

    int16_t IndiceActual() const { return actual_; }
    void setIndiceActual(int16_t i) { actual_ = i; }
    int16_t IndiceTransferencia() const { return valido(transf_) ? transf_ : int16_t(-1); }
    void setIndiceTransferencia(int16_t i) { transf_ = i; }

    // Per table.
    QString CodigoMesa(int i) const;
    QString NomeMesa(int i) const;
    QString GrupoMesa(int i) const;
    int16_t NumeroGrupo(int i) const;
    int16_t PaginaMesa(int i) const;
    int16_t IndiceBT(int i) const;
    int16_t IndiceDesenho(int i) const;
    int16_t Status(int i) const;
    void setStatus(int i, int16_t v);
    Currency valor(int i) const;
    void setValor(int i, Currency v);
    bool Comtexto(int i) const;
    void setComtexto(int i, bool v);
    const QPixmap* Imagems(int i) const;
    void setImagems(int i, const QPixmap* p);
    bool Aberta(int i) const; // false for a blocked table
    void setAberta(int i, bool v);
    int16_t Bloqueada(int i) const;
    void setBloqueada(int i, int16_t v);
    int16_t TipoPreco(int i) const;
    void setTipoPreco(int i, int16_t v);
    Currency ValorMaximo(int i) const;
    QString DonoMesa(int i) const;
    // Flags kept for the sale screen.
    bool ComBotao(int i) const;
    void setComBotao(int i, bool v);
    bool Reservada(int i) const;
    void setReservada(int i, bool v);

    // The current table ("" / 0 / false when none).
    QString MesaActual() const { return CodigoMesa(actual_); }
    QString DescritivoMesaActual() const { return NomeMesa(actual_); }
    QString GrupoMesaActual() const { return GrupoMesa(actual_); }
    QString NameMesaActual() const { return textoBotao(actual_); }
    // The stored open flag (a block mark is not applied here).
    bool MesaActiva() const { return abertaGuardada(actual_); }
    Currency MaximoMesaActual() const { return ValorMaximo(actual_); }
    bool EnganosMesaActual() const;
    int32_t ClienteMesaActual() const;
    bool PedeClienteMesaActual() const;
    // True when the current table has no owner or belongs to that user (trimmed, upper case).
    bool UsaMesaActual(const QString& utilizador) const;
    // Product page last shown for the current table; 1 when none.
    int16_t ProdutosMesaActual() const;
    void setProdutosMesaActual(int16_t p);
    // Account flags of the current account, set by each load of its lines.
    bool MesaCredito() const;
    void setMesaCredito(bool v);
    bool MesaVD() const;
    void setMesaVD(bool v);
    // Origin document of the current account (set by each load of its lines; -1 until then).
    int32_t DocOrigem() const { return docOrigem_; }
    void setDocOrigem(int32_t v) { docOrigem_ = v; }
    // Customer data kept for the current table.
    bool UsoClienteMesaActual() const;
    int32_t IdClienteMesaActual() const;
    // False (and d reset to "no customer") when no table is current.
    bool GetDadosClienteActual(DadosCliente& d) const;
    bool PutDadosClienteActual(const DadosCliente& d);

    // The transfer table.
    QString MesaTransferencia() const { return CodigoMesa(IndiceTransferencia()); }
    QString NameMesaTransferencia() const { return textoBotao(IndiceTransferencia()); }
    bool MesaTrfActiva() const { return abertaGuardada(IndiceTransferencia()); }
    bool UsaMesaTransf(const QString& utilizador) const;
    bool EnganosMesaTransferencia() const;
    QString DescritivoMesaTransferencia() const { return NomeMesa(IndiceTransferencia()); }

private:
    struct Mesa {
        Registo r;
        bool aberta = false, comtexto = true;
        int16_t bloqueada = 0, tipoPreco = 0, status = 0, produtos = 0;
        Currency valor;
        const QPixmap* imagem = nullptr;
        bool credito = false, vd = false, comBotao = false, reservada = false;
        bool usoCliente = false;
        DadosCliente cliente;
    };
    struct Pagina {
        int16_t primeira = 0, grupo = 0;
    };
    bool valido(int i) const { return i >= 1 && i <= TotalMesas(); }
    Mesa* mesa(int i) { return valido(i) ? &mesas_[size_t(i - 1)] : nullptr; }
    const Mesa* mesa(int i) const { return valido(i) ? &mesas_[size_t(i - 1)] : nullptr; }
    QString textoBotao(int i) const;
    bool abertaGuardada(int i) const { const Mesa* m = mesa(i); return m && m->aberta; }
    bool usaMesa(int i, const QString& utilizador) const;

    std::vector<Mesa> mesas_;
    std::vector<Pagina> paginas_;
    int16_t actual_ = -1, transf_ = -1;
    int32_t docOrigem_ = -1;
};
