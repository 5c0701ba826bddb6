#pragma once
// The seventeen operations of a receiver run, as the operations list shows them, in the
// order in which a run executes them (operation k is item k).
#include <array>
#include <string_view>

namespace receiver {

inline constexpr int kOperationCount = 17;

inline constexpr std::array<std::string_view, kOperationCount> kOperationItems = {
    "Anagrafica Clienti e Fornitori",
    "Indirizzi di spedizione",
    "Anagrafica Articoli",
    "Barcode/Alternativi/Cod.Art.For./Cod.Art.CLi.",
    "Listini Articoli",
    "Costi",
    "Esistenze",
    "Esistenze T/C",
    "Documenti Magazzino/Vendite",
    "Riepilogo Fatture",
    "Riepilogo Aliquote",
    "Riepilogo Scadenze",
    "Tabelle Studio/Magazzino",
    "Riepilogo Clienti/Fornitori",
    "Riepilogo Ultimo Prezzo",
    "Note Clienti/Fornitori",
    "Tabelle Pagamenti",
};

}  // namespace receiver
