// The database text dump: one line per record id.

#include <cstring>
#include <string>

#include "database/db_internal.h"

namespace {

// Writes the database to a text file for reading, one entry per record id, as labelled values in
// fixed-width columns. db_dump_database opens the file and walks the ids, and db_dump_record
// prints the id, type name and flags, then passes the record to four dump functions that switch on
// its type. Each of them casts the record to the layout its type calls for, so the type must be
// checked before they run. Arrays go through list, and node-like records share node_items. The
// code only reads the records; its one piece of state is the static text buffer in
// db_dump_attributes.
const char* const kMuxTypes[] = {"NONE   ", "MCELL  ", "MCSWAP ", "RAMBIT ", "PIA    ", "RAMPIA ", "HIO    ",
                                 "VIO    ", "GH     ", "FINPGH ", "DCLKGH ", "HHL    ", "HHR    ", "GV     ",
                                 "RAMGV  ", "PCLK   ", "PCLR   ", "POE    ", "PCE    ", "FINP   ", "FINPBUF",
                                 "PIAINP ", "SPOE   ", "SPCE   ", "UNKNOW "};
// Indexed by the used_as code of a mux element, 0 to 8. The order of the entries is the meaning of
// the codes, so a new name needs its matching position and a wider range check in
// dump_fitted_records.
const char* const kUses[] = {"NONE", "OE+ ", "OE- ", "CLK+", "CLK-", "CLR+", "CLR-", "CE+", "CE-"};

// Prints count values on the current line, each padded to six places and followed by a space. A
// count of zero or less prints nothing. The caller must make sure that words holds at least count
// values. The cast to long matches %ld whatever type std::int32_t is on the platform.
void list(std::FILE* f, const std::int32_t* words, std::int32_t count) {
  for (std::int32_t k = 0; k < count; ++k) std::fprintf(f, "%6ld ", static_cast<long>(words[k]));
}

// Prints the items that node-like records have in common, so rec must be of a type whose layout
// starts with db_node. Symbols and names are printed as numbers, not looked up as text; the part
// after the colon is the constant 0, so symbol 12 appears as "   12:0".
void node_items(std::FILE* f, const db_node* n) {
  std::fprintf(f, "net_id %5d line %5d col %5d symbol %5u:%u orig_symbol %5u:%u instance_name %6u:%u ", n->net_id,
               n->line, n->col, n->symbol, 0u, n->orig_symbol, 0u, n->instance_name, 0u);
  std::fprintf(f, "Assign %6ld rdf_id %6ld machine %6ld hpath_synonym_symbol_table %6ld ", static_cast<long>(n->Assign),
               static_cast<long>(n->rdf_id), static_cast<long>(n->machine),
               static_cast<long>(n->hpath_synonym_symbol_table));
  std::fprintf(f, "hpath_of_primitive %6u:%u previous_synthesis_suffix %5d synthesis_suffix %5d synthesized_from %6ld ",
               n->hpath_of_primitive, 0u, n->previous_synthesis_suffix, n->synthesis_suffix,
               static_cast<long>(n->synthesized_from));
}

// Masks the code to its low two bits, so any value picks one of the four texts: 0 gives a, 1 gives
// b, 2 gives c and 3 gives d.
const char* name4(unsigned code, const char* a, const char* b, const char* c, const char* d) {
  switch (code & 3) {
    case 0: return a;
    case 1: return b;
    case 2: return c;
    default: return d;
  }
}

// The two-bit field whose upper bit is high_bit (bits high_bit and high_bit - 1).
unsigned field(std::uint32_t word, int high_bit) { return (word >> (high_bit - 1)) & 3u; }

// Lines of the types with more than a handful of items.
void dump_rdf(std::FILE* f, const db_rdf* r) {
  std::fprintf(f, "clique %6ld resource %5d pin %3d mc %3d lab %5d row %3d column %3d rdf_bits %08lX ",
               static_cast<long>(r->clique), r->resource, r->pin, r->mc, r->lab, r->row, r->column,
               static_cast<unsigned long>(r->rdf_bits));
  std::fprintf(f, "temp_id %6ld use_count %5d max_2_fanout %5d index %5d part %6ld ", static_cast<long>(r->temp_id),
               r->use_count, r->max_2_fanout, r->index, static_cast<long>(r->part));
  std::fprintf(f, "userpin %5d userlab %5d userrow %3d usercolumn %3d pin_next %6ld ", r->userpin, r->userlab,
               r->userrow, r->usercolumn, static_cast<long>(r->pin_next));
  // The stored name fills 36 bytes and need not end in a null. The copy has one byte more for the
  // terminator, so %s stops at the latest after 36 characters.
  char apn[37];
  std::memcpy(apn, r->auto_pin_name, 36);
  apn[36] = '\0';
  // The flags are spread over two words, and the mask names do not tell which one they belong to.
  // The name suffix, DB_RDF_DUP_REG_ID, DB_RDF_EXP and DB_RDF_OPEN_DRAIN are tested in x, the
  // others in m. A mask used with the wrong word compiles but prints an unrelated bit.
  std::uint32_t m = r->mode_bits, x = r->more_bits;
  // Turns a masked bit into 0 or 1 whatever its position, since the bare result of w & b would be
  // the value of the mask itself.
  auto bit = [](std::uint32_t w, std::uint32_t b) { return (w & b) ? 1u : 0u; };
  std::fprintf(f, "auto_pin_name \"%s\" auto_pin_name_suffix %1u input_eqs ", apn, bit(x, DB_RDF_AUTO_PIN_NAME_SUFFIX));
  list(f, r->input_eqs, DB_MAXIMUM_RESOURCE_EQS);
  std::fprintf(f, "pterm_types ");
  for (int k = 0; k < 16; ++k) std::fprintf(f, "%d ", r->pterm_types[k]);
  std::fprintf(f, "lut_inputs ");
  list(f, r->lut_inputs, 4);
  std::fprintf(f, "mpp_backup_lut_inputs ");
  list(f, r->mpp_backup_lut_inputs, 4);
  std::fprintf(f, "fit_backup_lut_inputs ");
  list(f, r->fit_backup_lut_inputs, 4);
  std::fprintf(f, "periph: out %u fbk %u inp %u ", bit(m, DB_RDF_PERIPH_OUT), bit(m, DB_RDF_PERIPH_FBK),
               bit(m, DB_RDF_PERIPH_INP));
  // The two insert items are two-bit numbers from 0 to 3, so they are shifted down and masked with
  // 3; passing them to bit would reduce them to 0 or 1.
  std::fprintf(f, "lcell insert: after %u was_after %u before %u was_before %u ",
               (m >> DB_RDF_LCELL_INSERT_AFTER_SHIFT) & 3u, bit(m, DB_RDF_WAS_AFTER),
               (m >> DB_RDF_LCELL_INSERT_BEFORE_SHIFT) & 3u, bit(m, DB_RDF_WAS_BEFORE));
  std::fprintf(f, "oe_source %u use_oe %u unused_input %u invert_input %u routing cell %u mpp_created_pin %u ",
               bit(m, DB_RDF_OE_SOURCE), bit(m, DB_RDF_USE_OE), bit(m, DB_RDF_UNUSED_INPUT),
               bit(m, DB_RDF_INVERT_INPUT), bit(m, DB_RDF_ROUTING_CELL), bit(m, DB_RDF_MPP_CREATED_PIN));
  std::fprintf(f, "legally_placed %u packed_local %u dup_reg_id %u rdf_exp %u open_drain %u ",
               bit(m, DB_RDF_LEGALLY_PLACED), bit(m, DB_RDF_PACKED_LOCAL), bit(x, DB_RDF_DUP_REG_ID),
               bit(x, DB_RDF_EXP), bit(x, DB_RDF_OPEN_DRAIN));
  std::fprintf(f, "lut_mask %04X backup_lut_mask %04X dual_carry_id %6ld, Assign %6ld Assign_index %5d ",
               static_cast<unsigned>(r->lut_mask), static_cast<unsigned>(r->backup_lut_mask),
               static_cast<long>(r->dual_carry_id), static_cast<long>(r->Assign), r->Assign_index);
  std::fprintf(f, "lender %6ld borrower %6ld pterms_required %5d mux %6ld turbo_bit %5d ", static_cast<long>(r->lender),
               static_cast<long>(r->borrower), r->pterms_required, static_cast<long>(r->mux),
               static_cast<int>(bit(m, DB_RDF_TURBO_BIT)));
  std::fprintf(f, "multi_bit %1u q_feedback %1u qn_feedback %1u io_feedback %1u ion_feedback %1u is_empty %1u ",
               bit(m, DB_RDF_MULTI_BIT), bit(m, DB_RDF_Q_FEEDBACK), bit(m, DB_RDF_QN_FEEDBACK),
               bit(m, DB_RDF_IO_FEEDBACK), bit(m, DB_RDF_ION_FEEDBACK), bit(m, DB_RDF_IS_EMPTY));
  std::fprintf(f, "sum %1u carry %1u cascade %1u counter %1u sync clr %1u slow slew %1u auto_global %1u ",
               bit(m, DB_RDF_SUM), bit(m, DB_RDF_CARRY), bit(m, DB_RDF_CASCADE), bit(m, DB_RDF_COUNTER),
               bit(m, DB_RDF_SYNC_CLR), bit(m, DB_RDF_SLOW_SLEW), bit(m, DB_RDF_AUTO_GLOBAL));
  std::fprintf(f, "expander %6ld dualio_id %6ld packed dual %d ram_rdf %d original_id %6ld ",
               static_cast<long>(r->expander), static_cast<long>(r->dualio_id), r->packed_dual, r->ram_rdf,
               static_cast<long>(r->original_id));
  std::fprintf(f, "reg_id %6ld tri_id %6ld pin_id %6ld reg sfx %d pin sfx %d ", static_cast<long>(r->reg_id),
               static_cast<long>(r->tri_id), static_cast<long>(r->pin_id), r->reg_sfx, r->pin_sfx);
}

// Prints each string of a symbol table with its offset, which makes it possible to look up by hand
// the symbol numbers that other records print.
void dump_symbols(std::FILE* f, const db_symbols* s) {
  std::fprintf(f, "length %5ld symbols ", static_cast<long>(s->length));
  const char* text = db_tail<char>(s);
  // Strings lie one after another, each ended by a null, and the walk starts at offset 1. With
  // length 8 and "ab" at 1 and "cde" at 4, the offsets go 1, 4, 8 and the loop ends. A length of 1
  // or less lists nothing.
  for (std::int32_t off = 1; off < s->length;) {
    // The search for the null is limited to the bytes left in the table, so a last string without
    // one ends at length instead of running past it. The same count limits the %.*s below.
    std::int32_t len = static_cast<std::int32_t>(strnlen(text + off, static_cast<std::size_t>(s->length - off)));
    std::fprintf(f, "\n\t    %4ld : %.*s", static_cast<long>(off), static_cast<int>(len), text + off);
    // Steps over the string and its null. An empty string still moves the offset by one, so the
    // loop always advances.
    off += len + 1;
  }
}

// Prints the bytes in hex, 21 to a line, each line headed by the offset of its first byte in
// decimal.
void dump_ram_content(std::FILE* f, const db_symbols* s) {
  std::fprintf(f, "length %5ld content ", static_cast<long>(s->length));
  // Reading as unsigned char keeps bytes of 0x80 and above from being sign-extended: 0xFF prints
  // as "ff", not as a long run of f digits.
  const auto* bytes = db_tail<unsigned char>(s);
  // The byte at length - 1 is left out. For length 44 the loop prints 43 bytes, 0 to 42, with new
  // lines at offsets 0, 21 and 42. A length of 0 or 1 prints only the heading.
  for (std::int32_t k = 0; k + 1 < s->length; ++k) {
    if (k % 21 == 0) std::fprintf(f, "\n\t    %4ld : ", static_cast<long>(k));
    std::fprintf(f, "%2lx ", static_cast<unsigned long>(bytes[k]));
  }
}

// Prints the header items on the record's own line and then one further line per entry. Those
// lines repeat the record id and add the entry index, as in "     120:[0] {", so a search for the
// id finds them too.
void dump_assign(std::FILE* f, std::int32_t id, const db_assign* a) {
  std::fprintf(f, "cnt %5d symbol_table %6ld referenced %4u hierarchy %4u:%u clique %5u:%u clique type %5d ", a->cnt,
               static_cast<long>(a->h.symbol_table), (a->flag_word & DB_ASSIGN_REFERENCED) ? 1u : 0u, a->hierarchy,
               0u, a->clique, 0u, a->clique_type);
  std::fprintf(f, "line_number %5d ", a->line_number);
  const db_assign_entry* e = db_tail<db_assign_entry>(a);
  for (std::int32_t k = 0; k < a->cnt; ++k, ++e) {
    std::fprintf(f, "\n%8ld:[%d] { mc %5u:%u pin_assignment %4u:%u lab_assignment %4u:%u ", static_cast<long>(id),
                 k, e->mc, 0u, e->pin_assignment, 0u, e->lab_assignment, 0u);
    // db_dump_attributes returns a shared buffer, so there can be only one call to it among the
    // arguments of a single fprintf.
    std::fprintf(f, "row_assignment %4u:%u col_assignment %4u:%u assign_flags %X %s ", e->row_assignment, 0u,
                 e->col_assignment, 0u, e->assign_flags, db_dump_attributes(&e->attributes));
    // The precision of 17 limits how far each timing text is read, even if it fills its field
    // without a null.
    std::fprintf(f, "chip %6ld line_number %5d Tpd=%.17s,Tsu=%.17s,Tco=%.17s,Fmax=%.17s,Cut=%d}",
                 static_cast<long>(e->chip), e->line_number, e->Tpd, e->Tsu, e->Tco, e->Fmax, e->Cut);
  }
}

// Handles the netlist, title and part records; other types print nothing here. The precisions on
// the names, such as %.256s, bound the read when a name has no null.
void dump_netlist_records(std::FILE* f, const db_record* rec) {
  switch (rec->type) {
    case DBRT_NETLIST: {
      auto* n = reinterpret_cast<const db_netlist*>(rec);
      std::fprintf(f, "net_name %.256s net_source %5d Assign %6ld pin_count %5d length %5ld parent_subnet %5d ",
                   n->net_name, n->net_source, static_cast<long>(n->Assign), n->pin_count,
                   static_cast<long>(n->length), n->parent_subnet);
      break;
    }
    case DBRT_NET_DESC: {
      auto* n = reinterpret_cast<const db_net_desc*>(rec);
      std::fprintf(f, "net_source %5d net_name %.256s net_id %5d instance %6u up_netlist %6ld record_count %8ld ",
                   n->net_source, n->net_name, n->net_id, static_cast<unsigned>(n->instance),
                   static_cast<long>(n->up_netlist), static_cast<long>(n->record_count));
      std::fprintf(f, "first_record %6ld symbol_table %6ld next_net_desc %5d cnf_index %5d ",
                   static_cast<long>(n->first_record), static_cast<long>(n->h.symbol_table), n->next_net_desc,
                   n->cnf_index);
      break;
    }
    case DBRT_SUB_NET: {
      auto* s = reinterpret_cast<const db_sub_net*>(rec);
      std::fprintf(f, "net_id %5d net_name %.256s port_count %5d instance_name %6u:%u orig_instance_name %6u:%u ",
                   s->net_id, s->net_name, s->port_count, s->instance_name, 0u, s->orig_instance_name, 0u);
      // The cast to 32 bits unsigned comes before the one to unsigned long, so that a negative
      // value is not sign-extended where long has 64 bits: -1 prints as 4294967295.
      std::fprintf(f, "parent_netlist %5d module_prop %lu ", s->parent_netlist,
                   static_cast<unsigned long>(static_cast<std::uint32_t>(s->lpm_properties)));
      break;
    }
    case DBRT_TITLE: {
      auto* t = reinterpret_cast<const db_title*>(rec);
      // The title text is printed up to its first null or up to length characters, whichever comes
      // first. A length of 10 whose text has its null at index 5 prints five characters.
      std::fprintf(f, "%s length %5ld text\n %.*s", db_dump_attributes(&t->attributes), static_cast<long>(t->length),
                   static_cast<int>(strnlen(db_tail<char>(t), static_cast<std::size_t>(t->length))), db_tail<char>(t));
      std::fprintf(f, "jtag_user_code %x lattix_devopt_options %4X lattix_devopt_res_ppins %8X ", t->jtag_user_code,
                   static_cast<unsigned>(t->lattix_devopt_options), t->lattix_devopt_res_ppins);
      std::fprintf(f, "lattix_devopt_tristate_ppins %8X ", t->lattix_devopt_tristate_ppins);
      break;
    }
    case DBRT_PART: {
      auto* p = reinterpret_cast<const db_part*>(rec);
      // In %-8.33s the 8 pads short part names on the right to keep the columns aligned, and the
      // 33 is the most characters that are read.
      std::fprintf(f, "%s turbo_bit %5d security_bit %5d part_name %-8.33s pof %.257s ",
                   db_dump_attributes(&p->attributes), p->turbo_bit, p->security_bit, p->part_name, p->pof);
      std::fprintf(f, "jtag_user_code %x lattix_devopt_options %4X lattix_devopt_res_ppins %8X ", p->jtag_user_code,
                   static_cast<unsigned>(p->lattix_devopt_options), p->lattix_devopt_res_ppins);
      std::fprintf(f, "lattix_devopt_tristate_ppins %8X ", p->lattix_devopt_tristate_ppins);
      break;
    }
    default: break;
  }
}

// Works like dump_netlist_records for another set of types. The id is needed only for assignment
// records, which repeat it on each entry line.
void dump_fitted_records(std::FILE* f, std::int32_t id, const db_record* rec) {
  switch (rec->type) {
    case DBRT_DB_EQUATION: {
      auto* e = reinterpret_cast<const db_db_equation*>(rec);
      std::fprintf(f, "cnt %5d hash_link %6ld first_link %6ld eq_type %5d src1 %6ld src2 %6ld output %6ld ", e->count,
                   static_cast<long>(e->hash_link), static_cast<long>(e->first_link), e->eq_type,
                   static_cast<long>(e->src1), static_cast<long>(e->src2), static_cast<long>(e->output));
      std::fprintf(f, "index %5d pterms ", e->index);
      // The length of the list comes from the record's own count, so count has to agree with the
      // number of values that follow the fixed items. The other lists read through db_tail rely on
      // the same rule.
      list(f, db_tail<std::int32_t>(e), e->count);
      break;
    }
    case DBRT_PTERM: {
      auto* p = reinterpret_cast<const db_pterm*>(rec);
      std::fprintf(f, "count %5d temp_id %6ld index %5d hash_link %6ld dest_as_exp %5d exp_id %6ld factors ",
                   p->count, static_cast<long>(p->temp_id), p->index, static_cast<long>(p->hash_link), p->dest_as_exp,
                   static_cast<long>(p->exp_id));
      list(f, db_tail<std::int32_t>(p), p->count);
      break;
    }
    case DBRT_CLIQUE: {
      auto* c = reinterpret_cast<const db_clique*>(rec);
      std::fprintf(f, "cnt %5d symbol_table %6ld name %5u:%u part %6ld clique type %5d failed %5d members ", c->cnt,
                   static_cast<long>(c->h.symbol_table), c->name, 0u, static_cast<long>(c->part), c->clique_type,
                   c->failed);
      list(f, db_tail<std::int32_t>(c), c->cnt);
      break;
    }
    case DBRT_ASSIGN: dump_assign(f, id, reinterpret_cast<const db_assign*>(rec)); break;
    case DBRT_MUX_ELEMENT: {
      auto* m = reinterpret_cast<const db_mux_element*>(rec);
      const char* type = m->info_type >= 0 && m->info_type <= 24 ? kMuxTypes[m->info_type] : "???   ";
      const char* use = m->used_as >= 0 && m->used_as <= 8 ? kUses[m->used_as] : "??? ";
      std::fprintf(f, "mux_type %s row %5d col %5d index %5d part %6ld source RDF %6ld used_as %s ", type,
                   m->info_row, m->info_column, m->info_index, static_cast<long>(m->part),
                   static_cast<long>(m->source_rdf), use);
      std::fprintf(f, "count %5d bit_address_info %6ld muxes ", m->count, static_cast<long>(m->bit_address_info));
      list(f, db_tail<std::int32_t>(m), m->count);
      break;
    }
    case DBRT_BIT_ADDRESS: {
      auto* b = reinterpret_cast<const db_bit_address*>(rec);
      std::fprintf(f, "count %5d info ", b->count);
      // Here the tail holds db_bit_address_entry structures, not plain numbers, so list cannot
      // print it.
      const db_bit_address_entry* e = db_tail<db_bit_address_entry>(b);
      for (std::int32_t k = 0; k < b->count; ++k)
        std::fprintf(f, "bit_address %8ld bits %2d setting %5d ", static_cast<long>(e[k].bit_address), e[k].bits,
                     e[k].setting);
      break;
    }
    case DBRT_EXP_PLACEMENT: {
      // Uses the db_bit_address layout just to reach count. The tail of this type is a plain list
      // of 32-bit ids, unlike the entries of DBRT_BIT_ADDRESS.
      auto* b = reinterpret_cast<const db_bit_address*>(rec);
      std::fprintf(f, "labs %5d lab_rdf_id ", b->count);
      list(f, db_tail<std::int32_t>(b), b->count);
      break;
    }
    case DBRT_RDF: dump_rdf(f, reinterpret_cast<const db_rdf*>(rec)); break;
    case DBRT_RDF_RAM: {
      auto* r = reinterpret_cast<const db_rdf_ram*>(rec);
      std::fprintf(f, " ram_slice_id %d ram_bits %x source_eqs ", r->ram_slice_id, r->ram_bits);
      list(f, r->source_eqs, 17);
      break;
    }
    default: break;
  }
}

// Prints records built on db_node, along with the groups, which have their own layout. Types with
// special items have a case and return from it; what remains is handled by the general gate code
// at the end.
void dump_node_records(std::FILE* f, const db_record* rec) {
  // The type indexes the table before any case is tested, so the caller must already have checked
  // that it is in range.
  const struct db_record_info& info = db_record_info_array[rec->type];
  auto* n = reinterpret_cast<const db_node*>(rec);
  // Drops const only to be able to pass the record to db_source; what comes back is just read by
  // list.
  auto* raw = const_cast<db_record*>(rec);
  switch (rec->type) {
    // The cases of this switch leave with return, not break. After a break, a type that also has
    // DB_PRIMITIVE set would reach the gate code below and print its node items a second time.
    case DBRT_BIDIR: case DBRT_INPUT: case DBRT_OUTPUT: case DBRT_MACHINE_INPUT: case DBRT_MACHINE_OUTPUT: {
      auto* p = reinterpret_cast<const db_pin*>(rec);
      node_items(f, n);
      std::fprintf(f, "source %6ld %ld pin_assignment %4u:%u pin_default %2ld ", static_cast<long>(p->source[0]),
                   static_cast<long>(p->source[1]), p->pin_assignment, 0u, static_cast<long>(p->pin_default));
      return;
    }
    case DBRT_IOPORT: case DBRT_IPORT: case DBRT_OPORT: case DBRT_MACHINE_OPORT: case DBRT_MACHINE_IPORT: {
      auto* p = reinterpret_cast<const db_port*>(rec);
      // Ports print a shorter set than node_items does: the machine, hpath and synthesis items are
      // left out.
      std::fprintf(f, "net_id %5d line %5d col %5d symbol %5u:%u orig_symbol %5u:%u instance_name %6u:%u ", n->net_id,
                   n->line, n->col, n->symbol, 0u, n->orig_symbol, 0u, n->instance_name, 0u);
      std::fprintf(f, "Assign %6ld rdf_id %6ld source %6ld %ld port_name %5u:%u orig_port_name %5u:%u port_flags %8X ",
                   static_cast<long>(n->Assign), static_cast<long>(n->rdf_id), static_cast<long>(p->source[0]),
                   static_cast<long>(p->source[1]), p->port_name, 0u, p->orig_port_name, 0u, p->port_flags);
      return;
    }
    case DBRT_MACHINE: {
      auto* m = reinterpret_cast<const db_machine*>(rec);
      node_items(f, n);
      std::fprintf(f, "reset_state %6ld machine_bits %6ld ", static_cast<long>(m->reset_state),
                   static_cast<long>(m->machine_bits));
      list(f, m->source, 6);
      return;
    }
    case DBRT_STATE: {
      auto* s = reinterpret_cast<const db_state*>(rec);
      node_items(f, n);
      std::fprintf(f, "index %5d tran_eq %6ld pterm_id %6ld state_value %6ld ", s->index, static_cast<long>(s->tran_eq),
                   static_cast<long>(s->pterm_id), static_cast<long>(s->state_value));
      return;
    }
    case DBRT_STATE_REF: {
      auto* s = reinterpret_cast<const db_state_ref*>(rec);
      std::fprintf(f, "net_id %5d line %5d col %5d symbol %5u:%u orig_symbol %5u:%u machine %6ld state_id %6ld ",
                   n->net_id, n->line, n->col, n->symbol, 0u, n->orig_symbol, 0u, static_cast<long>(n->machine),
                   static_cast<long>(s->state_id));
      return;
    }
    // These types are read through db_group, including net_id, line, col and symbol; the db_node
    // pointer n is not used for them.
    case DBRT_GROUP: case DBRT_MACHINE_BITS: case DBRT_STATE_VALUE: {
      auto* g = reinterpret_cast<const db_group*>(rec);
      std::fprintf(f, "net_id %5d line %5d col %5d symbol %5u:%u count %5d ", g->net_id, g->line, g->col, g->symbol,
                   0u, g->count);
      list(f, db_tail<std::int32_t>(g), g->count);
      return;
    }
    case DBRT_EQUATION: {
      auto* e = reinterpret_cast<const db_equation*>(rec);
      node_items(f, n);
      std::fprintf(f, "count %5d elements ", e->count);
      list(f, db_tail<std::int32_t>(e), e->count);
      return;
    }
    case DBRT_TRI: case DBRT_OPNDRN: {
      auto* t = reinterpret_cast<const db_tri*>(rec);
      node_items(f, n);
      // The open_drain flag is the top bit of its word. The shift by 31 isolates it and the test
      // turns it into 1 or 0. The use_dffs flag of a RAM is taken the same way.
      std::fprintf(f, " equivalent_id %d  feeds %d  open_drain %d sources ", t->equivalent_id, t->feeds,
                   (t->open_drain_word >> 31) ? 1 : 0);
      list(f, t->source, 3);
      return;
    }
    case DBRT_TRI_BUS: {
      auto* b = reinterpret_cast<const db_tri_bus*>(rec);
      node_items(f, n);
      std::fprintf(f, " equivalent_ids %d %d feeds %d  bus_width %d sources", b->equivalent_ids[0],
                   b->equivalent_ids[1], b->feeds, b->bus_width);
      // bus_width doubles as the number of sources stored after the fixed items.
      list(f, db_tail<std::int32_t>(b), b->bus_width);
      return;
    }
    case DBRT_RAM: {
      auto* r = reinterpret_cast<const db_ram*>(rec);
      node_items(f, n);
      std::fprintf(f, " ram_bits %x initial_content %d file_name %5u:%u use_dffs %d num_words %d address_width %d",
                   r->ram_bits, r->initial_content, r->file_name, 0u, (r->use_dffs_word >> 31) ? 1 : 0, r->num_words,
                   r->address_width);
      std::fprintf(f, " data_width %d slices_per_bit %d count %d ram_slices", r->data_width, r->slices_per_bit,
                   r->count);
      list(f, db_tail<std::int32_t>(r), r->count);
      return;
    }
    case DBRT_RAM_SLICE: {
      auto* s = reinterpret_cast<const db_ram_slice*>(rec);
      node_items(f, n);
      std::fprintf(f, " parent %d first_address %d last_address %d address_width %d bit_number %d ram_inputs",
                   s->parent, s->first_address, s->last_address, s->address_width, s->bit_number);
      list(f, s->source, 17);
      return;
    }
    default: break;
  }
  // Selects the types marked DB_PRIMITIVE in the info table, except for pins, ports and the range
  // DBRT_PRIMITIVE_1 to DBRT_PRIMITIVE_8. The range test needs those eight constants to stay
  // consecutive.
  bool gate_like = (info.flags & DB_PRIMITIVE) && rec->type != DBRT_PIN && rec->type != DBRT_PORT &&
                   !(rec->type >= DBRT_PRIMITIVE_1 && rec->type <= DBRT_PRIMITIVE_8);
  // State bits are printed like gates whether or not their table entry has the primitive flag.
  if (gate_like || rec->type == DBRT_STATE_BIT) {
    node_items(f, n);
    std::fprintf(f, "sources ");
    // The number of sources comes from the type's table entry and not from the record, so a new
    // gate type is dumped correctly once its inputs value is right.
    list(f, db_source(raw, 0), info.inputs);
  }
}

void dump_other_records(std::FILE* f, const db_record* rec) {
  switch (rec->type) {
    case DBRT_SYMBOLS: dump_symbols(f, reinterpret_cast<const db_symbols*>(rec)); break;
    // RAM content shares the db_symbols header, a length followed by bytes, but the bytes are data
    // and are therefore not split at nulls.
    case DBRT_RAM_CONTENT: dump_ram_content(f, reinterpret_cast<const db_symbols*>(rec)); break;
    case DBRT_PROPERTY: {
      auto* p = reinterpret_cast<const db_property*>(rec);
      std::fprintf(f, "line %5d col %5d cnf_db_id %6ld prop_type %5d prop_value %5u:%u ", p->line, p->col,
                   static_cast<long>(p->cnf_db_id), p->prop_type, p->prop_value, 0u);
      break;
    }
    case DBRT_MODULE_PROPERTY: {
      auto* p = reinterpret_cast<const db_module_property*>(rec);
      std::fprintf(f, "line %5d col %5d prop_name %5u:%u prop_value %5u:%u next_prop %lu  parameter_flags %x", p->line,
                   p->col, p->prop_name, 0u, p->prop_value, 0u,
                   static_cast<unsigned long>(static_cast<std::uint32_t>(p->next_prop)), p->parameter_flags);
      break;
    }
    case DBRT_CONNECTED_PINS: {
      auto* c = reinterpret_cast<const db_connected_pins*>(rec);
      std::fprintf(f, "cnt %5d members ", c->cnt);
      list(f, db_tail<std::int32_t>(c), c->cnt);
      break;
    }
    default: break;
  }
}

}  // namespace

// Code 3 of an on/off field has no name; "???" keeps the longest text of
// any record (every field 3, both lengths at their most negative) within
// the 256-character buffer.
const char* db_dump_attrib(unsigned code) { return name4(code, "on", "off", "def", "???"); }

// Builds the attribute text from two-bit fields, read from the top of each word down, with the two
// lengths in between. If the first word is 0x60000000, bits 31-30 are 1 and bits 29-28 are 2, so
// the text begins "Global:off,def,on,on,on Attrib:auto,". The result lies in a static buffer that
// the next call overwrites, so use or copy it before calling again.
const char* db_dump_attributes(const at_struct* a) {
  static char buffer[256];
  std::string s = "Global:";
  std::uint32_t w2 = a->fields[0], w3 = a->fields[1], w4 = a->fields[2];
  // Each number is the upper bit of a field, which is why they go down in steps of two. Together
  // with the single calls below, the 16 fields of the first word are each printed once.
  for (int hb : {31, 29, 27, 25}) s += std::string(db_dump_attrib(field(w2, hb))) + ",";
  s += std::string(db_dump_attrib(field(w2, 23))) + " Attrib:";
  // This field, the cascade one, and the full/none and area/delay ones have their own four words,
  // so db_dump_attrib would give them the wrong names.
  s += std::string(name4(field(w2, 21), "auto", "manual", "def", "ignore")) + ",";
  s += std::to_string(a->carry_length) + ",";
  s += std::string(name4(field(w2, 19), "auto", "manual", "def", "ignore")) + ",";
  s += std::to_string(a->cascade_length) + ",";
  for (int hb : {17, 15, 13}) s += std::string(db_dump_attrib(field(w2, hb))) + ",";
  s += std::string(name4(field(w2, 11), "full", "none", "def", "partial")) + ",";
  for (int hb : {9, 7}) s += std::string(db_dump_attrib(field(w2, hb))) + ",";
  s += std::string(name4(field(w2, 5), "area", "delay", "def", "routing")) + ",";
  for (int hb : {3, 1}) s += std::string(db_dump_attrib(field(w2, hb))) + ",";
  for (int hb = 31; hb >= 1; hb -= 2) s += std::string(db_dump_attrib(field(w3, hb))) + ",";
  // Only the top three fields of the third word are printed.
  for (int hb : {31, 29, 27}) s += std::string(db_dump_attrib(field(w4, hb))) + ",";
  // A text of 255 characters still fits with its null, while 256 does not. If db_internal_error
  // returns, the text is cut to 255 characters so that the copy below stays inside the buffer.
  if (s.size() >= sizeof buffer) {
    db_internal_error(kDbAttribTooLong, static_cast<int>(s.size()));
    s.resize(sizeof buffer - 1);
  }
  // The extra byte copies the terminating null that c_str supplies.
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return buffer;
}

// Prints one record and ends it with a newline. An id that is out of range or has no record still
// gets a line with just the id, so gaps remain visible in the dump. Symbol tables, RAM content and
// assignments continue over further lines.
void db_dump_record(std::FILE* f, std::int32_t id) {
  std::fprintf(f, "%8ld: ", static_cast<long>(id));
  // The range and the table pointer are tested before the table is indexed; the order of the &&
  // operands matters.
  const db_record* rec = id >= DB_FIRST_ID && id < db_next_record_id && db_record_ptr ? db_record_ptr[id] : nullptr;
  if (rec == nullptr) {
    std::fputc('\n', f);
    return;
  }
  bool known = rec->type >= 1 && rec->type < DB_NUMBER_OF_TYPES;
  if (rec->type != 0)
    std::fprintf(f, "%-6s flags %lX ", known ? db_record_info_array[rec->type].name : "???",
                 static_cast<unsigned long>(rec->flags));
  if (rec->symbol_table != 0) std::fprintf(f, " symbol_table %d ", rec->symbol_table);
  // All four functions are called for each known type, and those without a case for it print
  // nothing. A type must therefore be handled in just one of them, or its items appear twice.
  if (known) {
    dump_node_records(f, rec);
    dump_netlist_records(f, rec);
    dump_fitted_records(f, id, rec);
    dump_other_records(f, rec);
  }
  std::fputc('\n', f);
}

// Derives the file name from name, which must not be null, by replacing its extension with .ddd.
// An existing file of that name is overwritten. If the file cannot be opened, the function returns
// without writing anything.
void db_dump_database(const char* name) {
  std::string p = name;
  std::size_t dot = p.find_last_of('.');
  std::size_t slash = p.find_last_of('/');
  // A dot counts as the start of an extension only when it comes after the last slash.
  // "run/top.cnf" becomes "run/top.ddd", while "out.d/top" keeps its directory and becomes
  // "out.d/top.ddd".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  p += ".ddd";
  std::FILE* f = std::fopen(p.c_str(), "w");
  if (f == nullptr) return;
  // db_next_record_id is the first id not in use, so it is excluded.
  for (std::int32_t id = DB_FIRST_ID; id < db_next_record_id; ++id) db_dump_record(f, id);
  std::fclose(f);
}
