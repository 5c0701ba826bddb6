#pragma once
// The data module of senddata (Tdati, one instance `dati`, created before the form): every
// table object of the sender, the outbound staging tables of KRV6DITTATOAS400 (suffix
// `pc`, and `tadima`) and the local tables of KRV6DITTA, named as the exports reach them.
// All are closed at start.
#include "shell/table_module.h"

namespace sender {

class Tdati : public shell::TableModule {
 public:
  explicit Tdati(xbase::Session& session);

  xbase::Table mfancfpc{session()};  // MFANCF00
  xbase::Table mfancf{session()};
  xbase::Table mfinsppc{session()};  // MFINSP00
  xbase::Table mfinsp{session()};
  xbase::Table mfannopc{session()};  // MFANNO00
  xbase::Table mfanno{session()};
  xbase::Table mfartipc{session()};  // MFARTI00
  xbase::Table mfarti{session()};
  xbase::Table mfarbcpc{session()};  // MFARBC00
  xbase::Table mfarbc{session()};
  xbase::Table mfarlipc{session()};  // MFARLI00
  xbase::Table mfarli{session()};
  xbase::Table mffbtepc{session()};  // MFFBTE00
  xbase::Table mffbte{session()};
  xbase::Table mffbdepc{session()};  // MFFBDE00
  xbase::Table mffbde{session()};
  xbase::Table mffbtcpc{session()};  // MFFBTC00
  xbase::Table MFFBTC{session()};
  xbase::Table mfrifapc{session()};  // MFRIFA00
  xbase::Table mfrifa{session()};
  xbase::Table mfrialpc{session()};  // MFRIAL00
  xbase::Table mfrial{session()};
  xbase::Table mfriscpc{session()};  // MFRISC00
  xbase::Table mfrisc{session()};
  xbase::Table mfricfpc{session()};  // MFRICF00, only counted
  xbase::Table mfortepc{session()};  // MFORTE00
  xbase::Table mforte{session()};
  xbase::Table mfordepc{session()};  // MFORDE00
  xbase::Table mforde{session()};
  xbase::Table mfortcpc{session()};  // MFORTC00
  xbase::Table mfortc{session()};
  xbase::Table tadima{session()};    // TADIMA00
  xbase::Table mffbte99{session()};  // the year-99 archive's documents
  xbase::Table mffbde99{session()};
  xbase::Table mffbtc99{session()};
  xbase::Table param{session()};     // TAB_PAR
};

}  // namespace sender
