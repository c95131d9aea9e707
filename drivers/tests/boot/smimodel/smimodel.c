// SPDX-License-Identifier: GPL-2.0
/*
 * A stand-in for the board's MDIO bus with the Ethernet switch behind it,
 * for testing the switch driver in a booted kernel.  Never installed.
 *
 * One MDIO device sits at address 0; its registers 0-255 are the switch's
 * SMI registers, with the indirect access of registers 110-120 to the
 * static MAC, VLAN and dynamic MAC tables and to the MIB counters.
 *
 * Parameters, all writable at run time:
 *   trace      log every register write as "smimodel: w REG VALUE"
 *   fail_reg   make reads of that register fail; 256 makes every read fail
 *   dyn_count  the dynamic table's count field; -1 marks the table empty
 *   oui        the first three MAC bytes of the even dynamic entries
 */
#include <linux/mdio.h>
#include <linux/module.h>
#include <linux/mutex.h>
#include <linux/phy.h>

#define REG_IND_CTRL 110
#define REG_IND_INDEX 111
#define REG_DATA 112
#define DATA_BYTES 9

#define IND_READ 0x10
#define TABLE_STATIC 0
#define TABLE_VLAN 1
#define TABLE_DYNAMIC 2
#define TABLE_MIB 3

#define STATIC_ENTRIES 32
#define VLAN_ROWS 1024
#define DYN_NOT_READY 0x80

static bool trace;
module_param(trace, bool, 0644);
static int fail_reg = -1;
module_param(fail_reg, int, 0644);
static int dyn_count = 3;
module_param(dyn_count, int, 0644);
static uint oui = 0x021a2b;
module_param(oui, uint, 0644);

static DEFINE_MUTEX(model_lock);
static u16 regs[256];
static u8 static_table[STATIC_ENTRIES][DATA_BYTES];
static u8 vlan_table[VLAN_ROWS][DATA_BYTES];
/* reads of register 114 still to answer "not ready" after a dynamic read */
static int not_ready_reads;

static struct mii_bus *model_bus;
static struct mdio_device *model_dev;

/*
 * The 30-bit counter value plus the two top bits set on the wire, which
 * the driver has to drop.
 */
static u32 mib_value(unsigned int index)
{
	return 0xc0000000 | (index * 1000 + 7);
}

/*
 * Dynamic entry i: entry 1 is not ready for three reads, entry 2 never;
 * the even entries carry the vendor prefix.
 */
static void dynamic_entry(unsigned int i, u8 *d)
{
	memset(d, 0, DATA_BYTES);
	if (dyn_count < 0) {
		d[0] = 0x80;
		return;
	}
	d[0] = (dyn_count >> 3) & 0x7f;
	d[1] = (dyn_count & 7) << 5 | (i & 3) << 3 | (i + 2) % 8;
	d[2] = 0x10 + i;
	d[3] = i % 2 ? 0x00 : oui >> 16;
	d[4] = i % 2 ? 0x11 : oui >> 8;
	d[5] = i % 2 ? 0x22 : oui;
	d[6] = 0xa0;
	d[7] = 0xb0;
	d[8] = i;
	if (i == 1)
		not_ready_reads = 3;
	else if (i == 2)
		not_ready_reads = INT_MAX;
}

/* Writing the index register runs the access that register 110 names. */
static void indirect_access(void)
{
	unsigned int ctrl = regs[REG_IND_CTRL] & 0xff;
	unsigned int index = (ctrl & 3) << 8 | (regs[REG_IND_INDEX] & 0xff);
	u8 d[DATA_BYTES] = { 0 };
	u8 *entry = NULL;
	u32 v;
	int i;

	not_ready_reads = 0;
	switch ((ctrl >> 2) & 3) {
	case TABLE_STATIC:
		if (index < STATIC_ENTRIES)
			entry = static_table[index];
		break;
	case TABLE_VLAN:
		entry = vlan_table[index];
		break;
	case TABLE_DYNAMIC:
		if (ctrl & IND_READ)
			dynamic_entry(index, d);
		break;
	case TABLE_MIB:
		v = mib_value(index);
		d[5] = v >> 24;
		d[6] = v >> 16;
		d[7] = v >> 8;
		d[8] = v;
		break;
	}
	if (!(ctrl & IND_READ)) {
		if (entry)
			for (i = 0; i < DATA_BYTES; i++)
				entry[i] = regs[REG_DATA + i] & 0xff;
		return;
	}
	if (entry)
		memcpy(d, entry, DATA_BYTES);
	for (i = 0; i < DATA_BYTES; i++)
		regs[REG_DATA + i] = d[i];
}

static int model_read(struct mii_bus *bus, int addr, int reg)
{
	int ret;

	if (addr != 0)
		return 0xffff;
	if (reg < 0 || reg > 255 || fail_reg == 256 || fail_reg == reg)
		return -EIO;
	mutex_lock(&model_lock);
	ret = regs[reg];
	if (reg == REG_DATA + 2 && not_ready_reads > 0) {
		not_ready_reads--;
		ret |= DYN_NOT_READY;
	}
	mutex_unlock(&model_lock);
	return ret;
}

static int model_write(struct mii_bus *bus, int addr, int reg, u16 val)
{
	if (addr != 0 || reg < 0 || reg > 255)
		return -EIO;
	if (trace)
		pr_info("smimodel: w %d 0x%02x\n", reg, val);
	mutex_lock(&model_lock);
	regs[reg] = val;
	if (reg == REG_IND_INDEX)
		indirect_access();
	mutex_unlock(&model_lock);
	return 0;
}

static int __init model_init(void)
{
	int err;

	/* identity: family 0x95, revision 5, chip id 1 */
	regs[0] = 0x95;
	regs[1] = 0x0a;
	regs[254] = 0x80;

	model_bus = mdiobus_alloc();
	if (!model_bus)
		return -ENOMEM;
	model_bus->name = "smimodel";
	snprintf(model_bus->id, MII_BUS_ID_SIZE, "smimodel");
	model_bus->read = model_read;
	model_bus->write = model_write;
	/* no scan: the device is added below, so no read happens behind our back */
	model_bus->phy_mask = ~0;
	err = mdiobus_register(model_bus);
	if (err)
		goto err_free;

	model_dev = mdio_device_create(model_bus, 0);
	if (IS_ERR(model_dev)) {
		err = PTR_ERR(model_dev);
		goto err_unregister;
	}
	err = mdio_device_register(model_dev);
	if (err)
		goto err_dev;
	return 0;

err_dev:
	mdio_device_free(model_dev);
err_unregister:
	mdiobus_unregister(model_bus);
err_free:
	mdiobus_free(model_bus);
	return err;
}

static void __exit model_exit(void)
{
	mdio_device_remove(model_dev);
	mdio_device_free(model_dev);
	mdiobus_unregister(model_bus);
	mdiobus_free(model_bus);
}

module_init(model_init);
module_exit(model_exit);

MODULE_DESCRIPTION("Test model of the switch behind an MDIO bus");
MODULE_LICENSE("GPL");
