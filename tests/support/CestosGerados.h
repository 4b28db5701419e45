#pragma once
#include "platform/Currency.h"

#include <QString>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// Baskets of a morning's sales, made up from a seed: what a rule of money that must hold for
// every basket is tried on. The same seed gives the same baskets on every machine; a basket
// says itself in a line (for the first one that fails) and can be written back as a fixed case.
namespace kvtest {

struct LinhaCesto {
    QString referencia;   // one of the catalogue's products (ProdutosCesto)
    Currency quantidade;  // whole units, or a weight to three decimals
    Currency preco;       // the table price, with VAT or net of it
    Currency desconto;    // the line's own discount, percent (0: none)
    Currency taxa;        // VAT, percent: one of the demo's rates
    bool ivaIncluido = true;
    QString isencao;      // the exemption reason of a line at 0 %
};

struct Cesto {
    std::vector<LinhaCesto> linhas;
    Currency descontoVenda; // percent off the whole sale on the payment screen (0: none)
    bool cartao = false;    // paid by card, else cash
    // Lines (indexes into linhas) given back afterwards on a credit note; empty: none.
    std::vector<size_t> creditadas;
    // Paid in part first: the quantity of each chosen line (an index into linhas, never the
    // first, which stays for the rest), as the payment screen's touches move it; empty: none.
    std::vector<std::pair<size_t, Currency>> parcial;
    bool ivaFinal = false; // the company reckons VAT on the document's total (CalculoIvaFinal)
    bool isento = false;   // sold to a customer exempt from VAT
    // One line: "seed 42 #17: 2 x CAF 1,40 13% inc -10% | ... ; -5% ; cash ; credit 0,2".
    QString texto() const;
};

// The catalogue the baskets take their products from: a reference and how it sells.
struct ProdutoCesto {
    const char* referencia;
    const char* taxa;
    bool pesado;
};
const std::vector<ProdutoCesto>& ProdutosCesto();

class GeradorCestos {
public:
    explicit GeradorCestos(uint64_t semente) : semente_(semente), rng_(semente) {}
    Cesto proximo();
    uint64_t semente() const { return semente_; }
    int gerados() const { return n_; }

private:
    Currency centimos(int de, int ate);
    int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(rng_); }
    bool sorte(double p) { return std::bernoulli_distribution(p)(rng_); }

    uint64_t semente_;
    std::mt19937_64 rng_;
    int n_ = 0;
};

// How many baskets a run tries: KRAVELO_CESTOS, else omissao. The seed: KRAVELO_CESTOS_SEMENTE,
// else a fixed one (a run is repeatable; another seed tries other baskets).
int numeroCestos(int omissao);
uint64_t sementeCestos();

} // namespace kvtest
