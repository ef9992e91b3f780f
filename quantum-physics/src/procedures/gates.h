// What the qubit procedures share: the readers of single- and two-qubit gate texts with the angle
// reader and the gate matrices, the application of one gate to a two-qubit state, the named start
// states and the read-out of a single-qubit state, the unit vector of two polar angles, the entropy
// term of one eigenvalue and the dot product of two Bloch vectors.
#pragma once

#include "lib.h"

namespace quantum_physics {

// A gate matrix is a Tuple of two row Tuples of two numbers (Int, Float or Complex, each keeping its
// kind); row r gives the r-th output amplitude. The fixed gates' 0 and 1 are Ints, so products of
// X and Z gates stay exact.

// 1/sqrt(2) as the double division gives it, one unit in the last place below the nearest double: the
// entry of the Hadamard gate and of the start states |+>, |->, |+i> and |-i>.
inline constexpr double kHadamardEntry = 0.7071067811865475;

// The nine fixed gates, upper-case name -> matrix, in the order I, H, X, Y, Z, S, SDG, T, TDG. One Dict
// per thread, built on first use and shared by reference: every parsed fixed gate holds its Tuple.
Result<PyValue> get_gate_matrices();

// The six single-qubit start states, "0", "1", "+", "-", "+i", "-i" -> the Tuple (alpha, beta).
// One Dict per thread, shared by reference.
Result<PyValue> get_start_states();

// The angle of a gate, a Float in radians, read from the text between its parentheses: a sign, a
// number, pi (or π) and a divisor, as in "-3pi/2" or "2*pi/3". A text it cannot read, a zero divisor
// and an angle beyond the double range are refused with "cannot read the angle '<text>' (write e.g.
// 0.5, pi/4, -3pi/2)".
Result<PyValue> read_gate_angle(const PyValue& text);

// The matrix of "RX", "RY" or "RZ" by the angle t; any other name gives the phase gate P(t).
Result<PyValue> rotation_gate_matrix(const PyValue& name, const PyValue& t);

// A single-qubit gate text such as "H T Rz(pi/2) X", gates applied left to right, read into a List
// of Tuples (name, angle or None, matrix), 1 to 500 of them; a text it cannot read is a Value error.
Result<PyValue> parse_single_qubit_gates(const PyValue& text);

// A two-qubit gate text such as "H0 CNOT01 Rz1(pi/2) CZ SWAP" read into a List of operations:
// ("CNOT", control, target), ("CZ", 0, 1), ("SWAP", 0, 1), or (name, qubit, angle or None, matrix)
// for a single-qubit gate; at most 500 of them.
Result<PyValue> parse_two_qubit_gates(const PyValue& text);

// One operation applied to the four amplitudes of 00, 01, 10, 11 (qubit 0 is the high bit): a new
// List; the given one is left as it was.
Result<PyValue> apply_two_qubit_gate(const PyValue& op, const PyValue& state);

// The nine outputs of a single-qubit state, finished: alpha_re, alpha_im, beta_re, beta_im with the
// global phase fixed (the first amplitude above 1e-9 made real and positive), p0, p1 and the Bloch
// vector bx, by, bz. The state is trusted to have norm 1.
Result<PyValue> single_qubit_outputs(const PyValue& alpha, const PyValue& beta);

// The Tuple (sin theta cos phi, sin theta sin phi, cos theta), nothing snapped.
Result<PyValue> polar_unit_vector(const PyValue& theta, const PyValue& phi);

// -p log2 p in bits, 0.0 for p <= 0.
Result<PyValue> entropy_term_bits(const PyValue& p);

// abs(z) ** 2: the modulus (a hypotenuse for a Complex) squared by the power, whose overflow is an
// error.
Result<PyValue> abs_squared(const PyValue& z);

// sum([x * y for x, y in zip(a, b)]): the products in order, added by the compensated sum.
Result<PyValue> dot_product(const PyValue& a, const PyValue& b);

}  // namespace quantum_physics
